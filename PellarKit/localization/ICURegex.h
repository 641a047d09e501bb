#pragma once

#include "ICUString.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

// Regular expressions on ICU's engine, so that classes such as "\s" and "\w"
// follow Unicode. A compiled pattern is immutable and may be shared between
// threads; each use makes its own matcher.
namespace PellarKit::ICURegex {

// For the constant patterns of the code: one that does not compile is a
// programming error, not something to recover from.
inline std::unique_ptr<icu::RegexPattern> compile(const char16_t *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString(pattern), where, status));
    if (U_FAILURE(status))
        qFatal("ICURegex: a constant pattern does not compile");
    return compiled;
}

// Replaces every match of `pattern` in `text` with what `replacement`
// returns for it; the text between matches is kept as it is. `replacement`
// is called with the matcher on the match and a status to report a failure
// through. Should ICU fail anywhere, the text comes back unchanged.
template <typename Replacement>
QString replaceEach(QStringView text, const icu::RegexPattern &pattern, Replacement replacement)
{
    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(source, status));
    if (U_FAILURE(status))
        return text.toString();
    QString out;
    int32_t position = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        const QString replaced = U_SUCCESS(status) ? replacement(*matcher, status) : QString();
        if (U_FAILURE(status))
            return text.toString();
        out += ICUString::toQString(source.tempSubString(position, start - position));
        out += replaced;
        position = end;
    }
    if (U_FAILURE(status))
        return text.toString();
    out += ICUString::toQString(source.tempSubString(position));
    return out;
}

} // namespace PellarKit::ICURegex
