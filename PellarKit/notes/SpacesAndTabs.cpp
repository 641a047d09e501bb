/*
 * Trims by moving two indexes inwards and copying what lies between, so an all-blank text comes
 * out empty.
 */
#include "SpacesAndTabs.h"

namespace PellarKit::SpacesAndTabs {

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace PellarKit::SpacesAndTabs
