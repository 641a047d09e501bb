#include "Graphemes.h"

#include "ICUString.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace PellarKit::Graphemes {

QString first(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    // Each cluster is at least one code unit.
    if (text.size() <= count)
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return text.left(count).toString();
    const icu::UnicodeString input = ICUString::from(text);
    characters->setText(input);
    int32_t end = characters->first();
    for (qsizetype kept = 0; kept < count; ++kept) {
        const int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE)
            return text.toString();
        end = next;
    }
    return text.left(end).toString();
}

} // namespace PellarKit::Graphemes
