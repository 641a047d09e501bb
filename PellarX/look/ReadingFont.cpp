/*
 * Converts the typeface choice to and from its string name; parsing compares against the names
 * rawValue gives.
 */
#include "ReadingFont.h"

namespace PellarX {

const std::array<ReadingFont, 2> &ReadingFont::allCases()
{
    static const std::array<ReadingFont, 2> cases{classic, clear};
    return cases;
}

std::optional<ReadingFont> ReadingFont::fromRawValue(const QString &rawValue)
{
    // The match is exact: "Clear" or an empty string gives no value.
    for (ReadingFont font : allCases()) {
        if (font.rawValue() == rawValue)
            return font;
    }
    return std::nullopt;
}

QString ReadingFont::rawValue() const { return m_value == clear ? QStringLiteral("clear") : QStringLiteral("classic"); }

} // namespace PellarX
