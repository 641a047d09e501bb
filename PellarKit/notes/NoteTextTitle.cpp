/*
 * Derives a note's title from its content by taking the first line that is neither blank nor
 * opened by a skipped marker, then stripping Markdown signs and limiting the length. The patterns
 * are compiled once and shared by later calls.
 */
#include "NoteText.h"

#include "Graphemes.h"
#include "SpacesAndTabs.h"

#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>

#include <QRegularExpression>

#include <unicode/regex.h>

#include <memory>

namespace PellarKit::NoteText {

namespace {

// Removes one match of the pattern at the start of the text.
QString withoutLeading(const icu::RegexPattern &pattern, const QString &text)
{
    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(source, status));
    if (U_FAILURE(status) || !matcher->lookingAt(status) || U_FAILURE(status))
        return text;
    // The match end counts UTF-16 units, as QString does, so it can be used as an index into the
    // text directly.
    const int32_t end = matcher->end(status);
    return U_SUCCESS(status) ? text.mid(end) : text;
}

} // namespace

QString title(const QString &content)
{
    static const auto headingMarker = ICURegex::compile(u"^#{1,6}\\s+");
    static const auto listMarker = ICURegex::compile(u"^(?:[-*+]|\\d+[.)])\\s+");
    static const auto quoteMarker = ICURegex::compile(u"^>\\s*");
    constexpr int maxCharacters = 80;

    // Lines end at a line feed, a carriage return or both, so a note written
    // with Windows line endings gives no title ending in "\r".
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    for (const QString &raw : content.split(lineEnd, Qt::SkipEmptyParts)) {
        const QString line = SpacesAndTabs::trimmed(raw);
        if (line.isEmpty())
            continue;
        bool skipped = false;
        // Tested on the trimmed line, so an indented fence, rule, table row or image is passed
        // over too.
        for (const char *start : {"```", "~~~", "---", "|", "!["})
            skipped = skipped || line.startsWith(QLatin1String(start));
        if (skipped)
            continue;

        // Each marker is removed at most once, in this order: "## 1. **Goal**" becomes "1.
        // **Goal**", then "**Goal**", and finally "Goal".
        QString text = withoutLeading(*headingMarker, line);
        text = withoutLeading(*listMarker, text);
        text = withoutLeading(*quoteMarker, text);
        text.remove(QStringLiteral("**")).remove(QStringLiteral("__")).remove(QLatin1Char('`'));
        text = SpacesAndTabs::trimmed(text);
        // A line of 81 characters keeps its first 79 and gains the ellipsis, 80 in all.
        if (Graphemes::count(text) > maxCharacters)
            text = SpacesAndTabs::trimmed(Graphemes::first(text, maxCharacters - 1)) + QChar(0x2026);
        return text;
    }
    return {};
}

} // namespace PellarKit::NoteText
