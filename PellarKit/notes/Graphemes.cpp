#include "Graphemes.h"

#include <PellarKit/localization/ICUString.h>

#include <unicode/brkiter.h>

#include <memory>

namespace PellarKit::Graphemes {

namespace {

// Calls `keepGoing(end)` at every character boundary after the first until
// it returns false; returns the last boundary it accepted.
template <typename KeepGoing>
int32_t walk(const icu::UnicodeString &text, KeepGoing keepGoing)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return -1;
    characters->setText(text);
    int32_t accepted = characters->first();
    for (int32_t next = characters->next(); next != icu::BreakIterator::DONE; next = characters->next()) {
        if (!keepGoing(accepted, next))
            break;
        accepted = next;
    }
    return accepted;
}

} // namespace

std::int64_t count(const QString &text)
{
    std::int64_t n = 0;
    const icu::UnicodeString source = ICUString::from(text);
    walk(source, [&n](int32_t, int32_t) {
        ++n;
        return true;
    });
    return n;
}

QString first(const QString &text, std::int64_t n)
{
    const icu::UnicodeString source = ICUString::from(text);
    std::int64_t taken = 0;
    const int32_t end = walk(source, [&](int32_t, int32_t) { return taken++ < n; });
    return end < 0 ? text.left(n) : text.left(end);
}

QString firstBytes(const QString &text, std::int64_t maxBytes)
{
    const icu::UnicodeString source = ICUString::from(text);
    std::int64_t bytes = 0;
    const int32_t end = walk(source, [&](int32_t from, int32_t to) {
        bytes += QStringView(text).mid(from, to - from).toUtf8().size();
        return bytes <= maxBytes;
    });
    return end < 0 ? QString() : text.left(end);
}

} // namespace PellarKit::Graphemes
