#pragma once

#include <QString>

#include <array>
#include <optional>

namespace PellarX {

// The reader's typeface for reading: `classic` sets everything in a serif
// with a Chinese serif for CJK; `clear` sets English in Source Serif 4 and
// CJK body text in the desktop's sans-serif under serif headings.
class ReadingFont final {
public:
    enum Value { classic, clear };

    constexpr ReadingFont(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<ReadingFont, 2> &allCases();
    // Exactly the two raw values.
    static std::optional<ReadingFont> fromRawValue(const QString &rawValue);
    QString rawValue() const;

    static constexpr const char *storageKey = "readingFont";

private:
    Value m_value;
};

} // namespace PellarX
