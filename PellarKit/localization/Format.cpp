#include "Format.h"

#include "Graphemes.h"
#include "ICURegex.h"
#include "ICUString.h"
#include "L10n.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/regex.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace PellarKit::Format {

namespace {

constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 3600;
constexpr std::int64_t day = 86400;
constexpr std::int64_t sevenDays = 7 * day;
constexpr std::int64_t thirtyDays = 30 * day;
constexpr int maxFileNameCharacters = 120;

UDate toUDate(std::int64_t time) { return static_cast<UDate>(time) * 1000.0; }

icu::Locale interfaceLocale()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(L10n::language().rawValue().toStdString(), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getEnglish();
}

std::unique_ptr<icu::TimeZone> zoneFor(const QString &id)
{
    if (!id.isEmpty()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(ICUString::from(id)));
        // An unknown id gives ICU's "Etc/Unknown", which behaves as UTC; a
        // reader is better served by the zone the machine is set to.
        if (zone && *zone != icu::TimeZone::getUnknown())
            return zone;
    }
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
}

// Building a date formatter reads locale data, so each thread keeps one per
// language and skeleton; only its zone changes between calls.
icu::SimpleDateFormat *dateFormatter(const char *skeleton)
{
    thread_local std::map<std::pair<int, std::string>, std::unique_ptr<icu::SimpleDateFormat>> cache;
    const AppLanguage language = L10n::language();
    auto &slot = cache[{static_cast<int>(static_cast<AppLanguage::Value>(language)), skeleton}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = interfaceLocale();
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status))
            return nullptr;
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
        if (U_FAILURE(status))
            return nullptr;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            return nullptr;
        slot = std::move(formatter);
    }
    return slot.get();
}

QString formatDate(std::int64_t time, const QString &timeZone, const char *skeleton)
{
    icu::SimpleDateFormat *formatter = dateFormatter(skeleton);
    if (!formatter)
        return QString::number(time);
    formatter->adoptTimeZone(zoneFor(timeZone).release());
    icu::UnicodeString text;
    formatter->format(toUDate(time), text);
    return ICUString::toQString(text);
}

icu::RelativeDateTimeFormatter *relativeFormatter()
{
    thread_local std::map<int, std::unique_ptr<icu::RelativeDateTimeFormatter>> cache;
    auto &slot = cache[static_cast<int>(static_cast<AppLanguage::Value>(L10n::language()))];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(interfaceLocale(), nullptr, UDAT_STYLE_SHORT,
                                                                          UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status))
            return nullptr;
        slot = std::move(formatter);
    }
    return slot.get();
}

// Every character replaced lies in the Basic Multilingual Plane, so a check of
// UTF-16 units never touches a surrogate.
bool forbiddenInFileNames(char16_t c)
{
    switch (c) {
    case u'/':
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case 0x7F:
        return true;
    default:
        return c < 0x20;
    }
}

bool trimmedFromEnds(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// Service times may be any 64-bit value, so differences saturate at the ends
// of the range instead of overflowing (sums: saturatingAdd).
std::int64_t minus(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return difference;
}

// UTC midnight, for times the calendar cannot place.
std::int64_t utcStartOfDay(std::int64_t time) { return minus(time, (time % day + day) % day); }

// About three million years either side of 1970: the calendar's own range
// ends not far beyond.
constexpr std::int64_t calendarRange = 100'000'000'000'000;

std::int64_t startOfDay(std::int64_t time, const QString &timeZone)
{
    if (time > calendarRange || time < -calendarRange)
        return utcStartOfDay(time);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(zoneFor(timeZone).release(), interfaceLocale(), status));
    if (U_FAILURE(status))
        return utcStartOfDay(time);
    // Where the clocks go back at midnight, midnight comes twice; the day
    // begins at the first.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setTime(toUDate(time), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const double midnight = std::floor(calendar->getTime(status) / 1000.0);
    if (U_FAILURE(status) || !(std::fabs(midnight) <= static_cast<double>(2 * calendarRange)))
        return utcStartOfDay(time);
    return static_cast<std::int64_t>(midnight);
}

} // namespace

const std::array<Group, 4> &Group::allCases()
{
    static const std::array<Group, 4> cases = {Group::today, Group::week, Group::month, Group::earlier};
    return cases;
}

std::optional<Group> Group::fromRawValue(const QString &rawValue)
{
    for (const Group group : allCases()) {
        if (group.rawValue() == rawValue)
            return group;
    }
    return std::nullopt;
}

QString Group::rawValue() const
{
    switch (m_value) {
    case today:
        return QStringLiteral("today");
    case week:
        return QStringLiteral("week");
    case month:
        return QStringLiteral("month");
    case earlier:
        return QStringLiteral("earlier");
    }
    return {};
}

std::int64_t now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

QString fileName(const QString &title)
{
    QString safe = title;
    for (QChar &c : safe) {
        if (forbiddenInFileNames(c.unicode()))
            c = QLatin1Char('-');
    }
    // On ICU's engine, "\\s" is Unicode's White_Space: no-break, ideographic
    // and next-line spaces too.
    static const auto whiteSpace = ICURegex::compile(u"\\s+");
    safe = ICURegex::replaceEach(safe, *whiteSpace,
                                 [](const icu::RegexMatcher &, UErrorCode &) { return QStringLiteral(" "); });

    qsizetype begin = 0;
    qsizetype end = safe.size();
    while (begin < end && trimmedFromEnds(safe.at(begin)))
        ++begin;
    while (end > begin && trimmedFromEnds(safe.at(end - 1)))
        --end;
    safe = safe.mid(begin, end - begin);

    // Dots go after the trim, so a space next to a removed dot stays: ". a ."
    // keeps " a ". Trimmed by hand: a pattern for the last run of dots would
    // try every dot inside the name as that run's start.
    begin = 0;
    end = safe.size();
    while (begin < end && safe.at(begin) == QLatin1Char('.'))
        ++begin;
    while (end > begin && safe.at(end - 1) == QLatin1Char('.'))
        --end;
    safe = safe.mid(begin, end - begin);
    safe = Graphemes::first(safe, maxFileNameCharacters);
    return safe.isEmpty() ? QStringLiteral("untitled") : safe;
}

QString bytes(std::int64_t count)
{
    static const icu::MeasureUnit units[] = {icu::MeasureUnit::getByte(), icu::MeasureUnit::getKilobyte(),
                                             icu::MeasureUnit::getMegabyte(), icu::MeasureUnit::getGigabyte()};
    double value = static_cast<double>(count);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    const int fractionDigits = unit > 0 && value < 10 ? 1 : 0;

    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(interfaceLocale())
                               .unit(units[unit])
                               .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                               .precision(icu::number::Precision::minMaxFraction(0, fractionDigits))
                               .formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status))
        return QString::number(count);
    return ICUString::toQString(text);
}

QString date(std::int64_t time, const QString &timeZone) { return formatDate(time, timeZone, "yMMMd"); }

QString dateTime(std::int64_t time, const QString &timeZone) { return formatDate(time, timeZone, "yMMMdjm"); }

QString relative(std::int64_t time, std::int64_t now, const QString &timeZone)
{
    const std::int64_t elapsed = std::max<std::int64_t>(minus(now, time), 0);
    if (elapsed >= sevenDays)
        return date(time, timeZone);

    double interval = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (elapsed >= day) {
        interval = static_cast<double>(elapsed / day);
        unit = UDAT_REL_UNIT_DAY;
    } else if (elapsed >= hour) {
        interval = static_cast<double>(elapsed / hour);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (elapsed >= minute) {
        interval = static_cast<double>(elapsed / minute);
        unit = UDAT_REL_UNIT_MINUTE;
    }

    icu::RelativeDateTimeFormatter *formatter = relativeFormatter();
    if (!formatter)
        return date(time, timeZone);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    // The named form gives the language's own words for "now" and "yesterday".
    formatter->format(-interval, unit, text, status);
    if (U_FAILURE(status))
        return date(time, timeZone);
    return ICUString::toQString(text);
}

std::int64_t daysLeft(std::int64_t time, std::int64_t now)
{
    const std::int64_t remaining = minus(saturatingAdd(time, thirtyDays), now);
    if (remaining <= 0)
        return 0;
    return remaining / day + (remaining % day != 0 ? 1 : 0);
}

Group group(std::int64_t time, std::int64_t now, const QString &timeZone)
{
    if (time >= startOfDay(now, timeZone))
        return Group::today;
    if (time >= minus(now, sevenDays))
        return Group::week;
    if (time >= minus(now, thirtyDays))
        return Group::month;
    return Group::earlier;
}

std::int64_t byteLength(const QString &text) { return text.toUtf8().size(); }

} // namespace PellarKit::Format
