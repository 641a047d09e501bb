#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace PellarKit {

// The eight interface languages. The raw value is the wire and storage word.
class AppLanguage final {
public:
    enum Value { en, zhHans, zhHant, ja, ko, de, es, fr };

    constexpr AppLanguage(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<AppLanguage, 8> &allCases();
    // Exactly the eight raw values, case-sensitively.
    static std::optional<AppLanguage> fromRawValue(const QString &rawValue);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString endonym() const;
    QLocale locale() const;
    // The accept-language header the service client sends.
    QString acceptLanguage() const;
    bool isSingular(std::int64_t n) const;

    // The interface language for a list of preferred language tags, best first.
    static AppLanguage matching(const QStringList &preferred);
    // The language for the value stored under storageKey; "system", nothing
    // or an unknown word follow the system's preferred languages.
    static AppLanguage resolved(const std::optional<QString> &stored);
    static AppLanguage resolved(const std::optional<QString> &stored, const QStringList &systemPreferred);
    static QStringList systemPreferredLanguages();

    static constexpr const char *storageKey = "app.language";
    static constexpr const char *system = "system";

private:
    Value m_value;
};

} // namespace PellarKit
