#include "TitleNormalizer.h"

#include <PellarKit/localization/ICUString.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace PellarKit::TitleNormalizer {

namespace {

bool dropped(UChar32 c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_Z_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

} // namespace

QString normalize(const QString &text)
{
    icu::UnicodeString lowered = ICUString::from(text);
    lowered.toLower(icu::Locale::getRoot());
    icu::UnicodeString kept;
    for (int32_t i = 0; i < lowered.length(); i = lowered.moveIndex32(i, 1)) {
        const UChar32 c = lowered.char32At(i);
        if (!dropped(c))
            kept.append(c);
    }
    return ICUString::toQString(kept);
}

} // namespace PellarKit::TitleNormalizer
