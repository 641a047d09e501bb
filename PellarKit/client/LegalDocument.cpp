#include "LegalDocument.h"

#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>

#include "TitleNormalizer.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace PellarKit {

LegalDocument LegalDocument::fromJson(const nlohmann::json &json)
{
    return {Decode::required<LegalKind>(json, "kind"), Decode::required<std::int64_t>(json, "version"),
            Decode::required<std::int64_t>(json, "published_at"), Decode::required<QString>(json, "locale"),
            Decode::required<QString>(json, "markdown")};
}

QString LegalDocument::body(const QString &title) const
{
    // The heading must be the first thing in the text; blank lines after it
    // go with it, the indentation of the next line stays.
    static const auto pattern = ICURegex::compile(u"^\\s*#{1,6}\\s+(.+?)\\s*#*\\s*(\\n|$)");
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = ICUString::from(markdown);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher->lookingAt(status) || U_FAILURE(status))
        return markdown;
    const icu::UnicodeString heading = matcher->group(1, status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status))
        return markdown;
    if (TitleNormalizer::normalize(ICUString::toQString(heading)) != TitleNormalizer::normalize(title))
        return markdown;
    return markdown.mid(end);
}

} // namespace PellarKit
