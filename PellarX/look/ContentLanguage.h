#pragma once

#include <PellarKit/localization/AppLanguage.h>

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace PellarX {

// The script a text is written in, as far as typography cares: every text
// that is not Chinese, Japanese or Korean is `en`. The raw value is the
// language tag the page and the settings use.
class ContentLanguage final {
public:
    enum Value { en, zhHans, zhHant, ja, ko };

    // Letters of the four scripts that decide, after code and link targets
    // are taken out.
    struct Counts final {
        std::int64_t han = 0;
        std::int64_t kana = 0;
        std::int64_t hangul = 0;
        std::int64_t latin = 0;
        bool operator==(const Counts &) const = default;
    };

    constexpr ContentLanguage(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<ContentLanguage, 5> &allCases();
    // Exactly the five raw values, case-sensitively.
    static std::optional<ContentLanguage> fromRawValue(const QString &rawValue);
    QString rawValue() const;

    // The language of a text; Chinese is Traditional when the interface is.
    // Safe from any thread: the counts of the last eight texts are cached.
    static ContentLanguage detect(const QString &text, PellarKit::AppLanguage interface);
    // The decision alone, from counts.
    static ContentLanguage decide(const Counts &counts, PellarKit::AppLanguage interface);
    // Counting without the cache.
    static Counts counts(const QString &text);
    // The text with fenced and inline code, link targets, autolinks and bare
    // web addresses each replaced by one space.
    static QString withoutCodeAndLinks(const QString &text);

private:
    Value m_value;
};

} // namespace PellarX
