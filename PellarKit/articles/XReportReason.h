#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace PellarKit {

// The most characters (user-perceived) of free text a report carries.
inline constexpr int xReportDetailMax = 1000;

// Why an article is reported. The raw value is the wire word.
class XReportReason final {
public:
    enum Value { spam, scam, sexual, violence, hate, privacy, copyright, other };

    constexpr XReportReason(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<XReportReason, 8> &allCases();
    // Exactly the eight raw values, case-sensitively.
    static std::optional<XReportReason> fromRawValue(const QString &rawValue);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The reason in the interface language.
    QString title() const;

private:
    Value m_value;
};

inline size_t qHash(XReportReason reason, size_t seed = 0) { return qHash(reason.rawValue(), seed); }

} // namespace PellarKit
