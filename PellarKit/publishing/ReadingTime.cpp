#include "ReadingTime.h"

#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace PellarKit {

namespace {

bool isCJK(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3040 && c <= 0x30FF)
        || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x1100 && c <= 0x11FF);
}

bool isWordCharacter(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Words are maximal runs of user-perceived characters that are letters or
// numbers; CJK characters count one each and also split the words around them.
double minutes(const icu::UnicodeString &text)
{
    icu::UnicodeString spaced;
    std::int64_t cjk = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (isCJK(static_cast<char32_t>(c))) {
            ++cjk;
            spaced.append(u' ');
        } else {
            spaced.append(c);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int64_t words = 0;
    if (U_SUCCESS(status)) {
        clusters->setText(spaced);
        bool inWord = false;
        for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
             start = end, end = clusters->next()) {
            const bool word = isWordCharacter(spaced.char32At(start));
            if (word && !inWord)
                ++words;
            inWord = word;
        }
    }
    return static_cast<double>(words) / 230.0 + static_cast<double>(cjk) / 400.0;
}

} // namespace

int readingMinutes(const QString &text)
{
    // A fence need not start a line, and one left open runs to the end.
    static const auto fences = ICURegex::compile(u"```[\\s\\S]*?(?:```|$)|~~~[\\s\\S]*?(?:~~~|$)");

    const icu::UnicodeString source = ICUString::from(text);
    icu::UnicodeString prose;
    icu::UnicodeString code;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(fences->matcher(source, status));
    int32_t position = 0;
    bool first = true;
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        prose.append(source, position, start - position).append(u' ');
        if (!first)
            code.append(u'\n');
        code.append(source, start, end - start);
        first = false;
        position = end;
    }
    prose.append(source, position, source.length() - position);

    const double estimate = minutes(prose) + minutes(code) / 10.0;
    const double rounded = std::round(estimate);
    return rounded < 2 ? 1 : static_cast<int>(rounded);
}

} // namespace PellarKit
