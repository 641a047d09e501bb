#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_set>

using PellarKit::AppLanguage;
using PellarKit::L10n::Override;
namespace Format = PellarKit::Format;

namespace {

// 2023-11-14 22:13:20 UTC: 23:13 in Berlin, 07:13 the next day in Tokyo.
constexpr std::int64_t moment = 1700000000;
constexpr std::int64_t day = 86400;
const QString berlin = QStringLiteral("Europe/Berlin");
const QString tokyo = QStringLiteral("Asia/Tokyo");

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

QString repeated(const char *utf8, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += u(utf8);
    return text;
}

struct FileNameCase {
    const char *name;
    QString title;
    QString expected;
};

TEST(Format, fileName_isSafeTrimmedCutAndNeverEmpty)
{
    const QString family = u("👨‍👩‍👧");
    const FileNameCase cases[] = {
        {"separators", u("a/b:c"), u("a-b-c")},
        {"allNineForbidden", u("x/\\:*?\"<>|y"), u("x---------y")},
        {"controlsAndDelete",
         u("a\x01"
           "b\x7f"
           "c\x1f"),
         u("a-b-c-")},
        {"tabIsAControl", u("one\ttwo"), u("one-two")},
        {"lineBreakIsAControl", u("one\ntwo"), u("one-two")},
        {"spaceRunCollapses", u("one   two"), u("one two")},
        {"unicodeWhiteSpaceRun", u("one\u3000\u00a0\u2028two"), u("one two")},
        {"nextLineIsWhiteSpaceNotForbidden", u("one\u0085two"), u("one two")},
        {"trimmed", u("  hello  "), u("hello")},
        {"empty", QString(), u("untitled")},
        {"onlyDots", u("..."), u("untitled")},
        {"onlySpaces", u("    "), u("untitled")},
        {"onlyForbiddenIsNotEmpty", u("/"), u("-")},
        {"dotsOnBothEnds", u("..hidden.."), u("hidden")},
        {"innerDotsKept", u("report.final.v2."), u("report.final.v2")},
        {"dotSpaceDot", u(". ."), u(" ")},
        {"manyInnerDots", u("a") + repeated(".", 5000) + u("b."), u("a") + repeated(".", 119)},
        {"dotSpaceLetterSpaceDot", u(". a ."), u(" a ")},
        {"unicodeKept", u("Über café 日本"), u("Über café 日本")},
        {"reservedWordsAreOrdinary", u("CON"), u("CON")},
        {"cutAt120", repeated("a", 200), repeated("a", 120)},
        {"exactly120", repeated("b", 120), repeated("b", 120)},
        {"emojiCountsOnce", repeated("👨‍👩‍👧", 130), repeated("👨‍👩‍👧", 120)},
        {"combiningMarkCountsOnce", repeated("e\u0301", 121), repeated("e\u0301", 120)},
        {"cutAfterDotsRemoved", u(".") + repeated("c", 125), repeated("c", 120)},
        {"cutMayLeaveTrailingSpace", repeated("d", 119) + u(" tail"), repeated("d", 119) + u(" ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format::fileName(c.title), c.expected);
    }
    EXPECT_EQ(Format::fileName(repeated("👨‍👩‍👧", 130)).size(), 120 * family.size());
}

struct BytesCase {
    AppLanguage language;
    std::int64_t count;
    QString expected;
};

TEST(Format, bytes_stepsBy1024WithOneFractionDigitBelowTen)
{
    const BytesCase cases[] = {
        {AppLanguage::en, 0, u("0 byte")},
        {AppLanguage::en, 1, u("1 byte")},
        {AppLanguage::en, 1023, u("1,023 byte")},
        {AppLanguage::en, 1024, u("1 kB")},
        {AppLanguage::en, 1536, u("1.5 kB")},
        {AppLanguage::en, 10137, u("9.9 kB")},
        {AppLanguage::en, 10240, u("10 kB")},
        {AppLanguage::en, 1048575, u("1,024 kB")},
        {AppLanguage::en, 1048576, u("1 MB")},
        {AppLanguage::en, 26214400, u("25 MB")},
        {AppLanguage::en, 100000000, u("95 MB")},
        {AppLanguage::en, 104857600, u("100 MB")},
        {AppLanguage::en, 1073741823, u("1,024 MB")},
        {AppLanguage::en, 1073741824, u("1 GB")},
        {AppLanguage::en, 2199023255552, u("2,048 GB")},
        {AppLanguage::de, 1023, u("1.023 Byte")},
        {AppLanguage::de, 1536, u("1,5 kB")},
        {AppLanguage::de, 10137, u("9,9 kB")},
        {AppLanguage::de, 26214400, u("25 MB")},
        {AppLanguage::de, 1073741824, u("1\u00a0GB")},
        {AppLanguage::ja, 1023, u("1,023 byte")},
        {AppLanguage::ja, 1536, u("1.5 KB")},
        {AppLanguage::ja, 104857600, u("100 MB")},
        {AppLanguage::zhHans, 1023, u("1,023 B")},
        {AppLanguage::zhHans, 1536, u("1.5 kB")},
        {AppLanguage::zhHans, 1048576, u("1 MB")},
        {AppLanguage::fr, 1536, u("1,5\u202fko")},
        {AppLanguage::fr, 26214400, u("25\u202fMo")},
        {AppLanguage::ko, 1048576, u("1MB")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.rawValue().toStdString() + " " + std::to_string(c.count));
        Override scope(c.language);
        EXPECT_EQ(Format::bytes(c.count), c.expected);
    }
}

struct DateCase {
    AppLanguage language;
    QString zone;
    QString date;
    QString dateTime;
};

TEST(Format, dateAndDateTime_followLanguageAndZone)
{
    const DateCase cases[] = {
        {AppLanguage::en, berlin, u("Nov 14, 2023"), u("Nov 14, 2023, 11:13\u202fPM")},
        {AppLanguage::en, tokyo, u("Nov 15, 2023"), u("Nov 15, 2023, 7:13\u202fAM")},
        {AppLanguage::de, berlin, u("14. Nov. 2023"), u("14. Nov. 2023, 23:13")},
        {AppLanguage::de, tokyo, u("15. Nov. 2023"), u("15. Nov. 2023, 07:13")},
        {AppLanguage::ja, berlin, u("2023年11月14日"), u("2023年11月14日 23:13")},
        {AppLanguage::ja, tokyo, u("2023年11月15日"), u("2023年11月15日 7:13")},
        {AppLanguage::zhHans, berlin, u("2023年11月14日"), u("2023年11月14日 23:13")},
        {AppLanguage::zhHant, berlin, u("2023年11月14日"), u("2023年11月14日 下午11:13")},
        {AppLanguage::ko, tokyo, u("2023년 11월 15일"), u("2023년 11월 15일 오전 7:13")},
        {AppLanguage::es, berlin, u("14 nov 2023"), u("14 nov 2023, 23:13")},
        {AppLanguage::fr, berlin, u("14 nov. 2023"), u("14 nov. 2023, 23:13")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.rawValue().toStdString() + " " + c.zone.toStdString());
        Override scope(c.language);
        EXPECT_EQ(Format::date(moment, c.zone), c.date);
        EXPECT_EQ(Format::dateTime(moment, c.zone), c.dateTime);
    }
}

TEST(Format, date_unknownZoneMeansTheSystemZone)
{
    Override scope(AppLanguage::en);
    EXPECT_EQ(Format::dateTime(moment, u("Nowhere/Atlantis")), Format::dateTime(moment));
}

struct RelativeCase {
    AppLanguage language;
    std::int64_t ago;
    QString expected;
};

TEST(Format, relative_roundsDownToTheLargestUnitAndShowsTheDateFromSevenDays)
{
    const RelativeCase cases[] = {
        {AppLanguage::en, -5, u("now")},
        {AppLanguage::en, 0, u("now")},
        {AppLanguage::en, 59, u("now")},
        {AppLanguage::en, 60, u("1 min. ago")},
        {AppLanguage::en, 119, u("1 min. ago")},
        {AppLanguage::en, 3599, u("59 min. ago")},
        {AppLanguage::en, 3600, u("1 hr. ago")},
        {AppLanguage::en, 86399, u("23 hr. ago")},
        {AppLanguage::en, 86400, u("yesterday")},
        {AppLanguage::en, 2 * day, u("2 days ago")},
        {AppLanguage::en, 604799, u("6 days ago")},
        {AppLanguage::en, 604800, u("Nov 7, 2023")},
        {AppLanguage::de, -5, u("jetzt")},
        {AppLanguage::de, 60, u("vor 1 Min.")},
        {AppLanguage::de, 3600, u("vor 1 Std.")},
        {AppLanguage::de, 86400, u("gestern")},
        {AppLanguage::de, 604799, u("vor 6 Tagen")},
        {AppLanguage::de, 604800, u("7. Nov. 2023")},
        {AppLanguage::ja, 0, u("今")},
        {AppLanguage::ja, 3599, u("59 分前")},
        {AppLanguage::ja, 86399, u("23 時間前")},
        {AppLanguage::ja, 86400, u("昨日")},
        {AppLanguage::ja, 604800, u("2023年11月7日")},
        {AppLanguage::zhHans, 30, u("现在")},
        {AppLanguage::zhHans, 60, u("1分钟前")},
        {AppLanguage::zhHans, 3600, u("1小时前")},
        {AppLanguage::zhHans, 604799, u("6天前")},
        {AppLanguage::zhHant, 60, u("1 分鐘前")},
        {AppLanguage::fr, 60, u("il y a 1\u00a0min")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.rawValue().toStdString() + " " + std::to_string(c.ago));
        Override scope(c.language);
        EXPECT_EQ(Format::relative(moment - c.ago, moment, berlin), c.expected);
    }
}

TEST(Format, relative_dateFromSevenDaysIsInTheGivenZone)
{
    Override scope(AppLanguage::ja);
    EXPECT_EQ(Format::relative(moment - 604800, moment, tokyo), u("2023年11月8日"));
}

TEST(Format, daysLeft_roundsUpAndNeverGoesBelowZero)
{
    const struct {
        std::int64_t elapsed;
        std::int64_t expected;
    } cases[] = {
        {-day, 31},    {0, 30},           {1, 30},       {day - 1, 30},     {day, 29},
        {29 * day, 1}, {30 * day - 1, 1}, {30 * day, 0}, {30 * day + 1, 0}, {400 * day, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(Format::daysLeft(moment, moment + c.elapsed), c.expected);
    }
}

// Service times are any signed 64-bit value; the arithmetic saturates.
TEST(Format, timesAtTheLimitsOfTheRange_stayInRange)
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(Format::daysLeft(highest, 0), highest / day + 1);
    EXPECT_EQ(Format::daysLeft(highest, lowest), highest / day + 1);
    EXPECT_EQ(Format::daysLeft(lowest, highest), 0);
    EXPECT_EQ(Format::daysLeft(lowest, lowest), 30);
    EXPECT_EQ(Format::relative(lowest, highest, berlin), Format::date(lowest, berlin));
    EXPECT_EQ(Format::relative(highest, lowest, berlin), Format::relative(moment, moment, berlin));
    EXPECT_EQ(Format::group(lowest, highest, berlin), Format::Group::earlier);
    EXPECT_EQ(Format::group(highest, lowest, berlin), Format::Group::today);
    EXPECT_EQ(Format::group(lowest + 1, lowest + 2 * day, berlin), Format::Group::week);
    for (const std::int64_t time : {lowest, lowest + 1, highest - 1, highest}) {
        for (const std::int64_t now : {lowest, std::int64_t{0}, highest}) {
            SCOPED_TRACE(std::to_string(time) + " at " + std::to_string(now));
            EXPECT_FALSE(Format::date(time, berlin).isEmpty());
            EXPECT_FALSE(Format::dateTime(time, tokyo).isEmpty());
            EXPECT_FALSE(Format::relative(time, now, berlin).isEmpty());
            EXPECT_GE(Format::daysLeft(time, now), 0);
            (void)Format::group(time, now, tokyo);
        }
    }
}

struct GroupCase {
    const char *name;
    QString zone;
    std::int64_t now;
    std::int64_t time;
    Format::Group expected;
};

TEST(Format, group_todayFromLocalMidnightThenRollingWindows)
{
    // Local midnight of the moment: 2023-11-13 23:00 UTC in Berlin, 15:00
    // UTC the next day in Tokyo.
    constexpr std::int64_t berlinMidnight = 1699916400;
    constexpr std::int64_t tokyoMidnight = 1699974000;
    // 2023-10-29 12:00 in Berlin, the day the clocks went back: midnight was
    // thirteen hours earlier.
    constexpr std::int64_t dstNoon = 1698577200;
    constexpr std::int64_t dstMidnight = 1698530400;
    const QString havana = QStringLiteral("America/Havana");
    constexpr std::int64_t havanaNoon = 1699203600;
    constexpr std::int64_t havanaFirstMidnight = 1699156800;

    const GroupCase cases[] = {
        {"future", berlin, moment, moment + 3600, Format::Group::today},
        {"now", berlin, moment, moment, Format::Group::today},
        {"midnight", berlin, moment, berlinMidnight, Format::Group::today},
        {"beforeMidnight", berlin, moment, berlinMidnight - 1, Format::Group::week},
        {"afterBerlinMidnight", berlin, moment, berlinMidnight + 60, Format::Group::today},
        {"sameInstantIsAnEarlierDayInTokyo", tokyo, moment, berlinMidnight + 60, Format::Group::week},
        {"tokyoMidnight", tokyo, moment, tokyoMidnight, Format::Group::today},
        {"beforeTokyoMidnight", tokyo, moment, tokyoMidnight - 1, Format::Group::week},
        {"exactlySevenDays", berlin, moment, moment - 604800, Format::Group::week},
        {"pastSevenDays", berlin, moment, moment - 604801, Format::Group::month},
        {"exactlyThirtyDays", berlin, moment, moment - 2592000, Format::Group::month},
        {"pastThirtyDays", berlin, moment, moment - 2592001, Format::Group::earlier},
        {"longAgo", berlin, moment, 0, Format::Group::earlier},
        {"dstMidnight", berlin, dstNoon, dstMidnight, Format::Group::today},
        {"beforeDstMidnight", berlin, dstNoon, dstMidnight - 1, Format::Group::week},
        // Havana's clocks went back at 01:00 on 2023-11-05, so that day's
        // midnight came twice: the day starts at the first one.
        {"firstOfTwoMidnights", havana, havanaNoon, havanaFirstMidnight, Format::Group::today},
        {"betweenTwoMidnights", havana, havanaNoon, havanaFirstMidnight + 1800, Format::Group::today},
        {"beforeTwoMidnights", havana, havanaNoon, havanaFirstMidnight - 1, Format::Group::week},
    };
    // Weeks are 7 × 24 hours, so a language whose week starts on Sunday
    // groups exactly like one whose week starts on Monday.
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ja, AppLanguage::zhHans}) {
        Override scope(language);
        for (const auto &c : cases) {
            SCOPED_TRACE(language.rawValue().toStdString() + " " + c.name);
            EXPECT_EQ(Format::group(c.time, c.now, c.zone).rawValue(), c.expected.rawValue());
        }
    }
}

struct Item {
    int id;
    std::int64_t at;
};

TEST(Format, grouped_keepsOrderAndStartsASectionAtEveryChange)
{
    const std::vector<Item> items = {
        {1, moment}, {2, moment - 20 * day}, {3, moment - 60}, {4, moment - 120}, {5, moment - 40 * day},
    };
    const auto sections = Format::grouped(items, &Item::at, moment, berlin);
    ASSERT_EQ(sections.size(), 4u);
    const Format::Group groups[]
        = {Format::Group::today, Format::Group::month, Format::Group::today, Format::Group::earlier};
    const std::vector<std::vector<int>> ids = {{1}, {2}, {3, 4}, {5}};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sections[i].group, groups[i]);
        std::vector<int> got;
        for (const auto &item : sections[i].items)
            got.push_back(item.id);
        EXPECT_EQ(got, ids[i]);
    }
    EXPECT_TRUE(Format::grouped(std::vector<Item>{}, &Item::at, moment, berlin).empty());
}

TEST(Format, groupRawValues_areExactAndOrdered)
{
    const auto &all = Format::Group::allCases();
    ASSERT_EQ(all.size(), 4u);
    const char *raw[] = {"today", "week", "month", "earlier"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), u(raw[i]));
        EXPECT_EQ(Format::Group::fromRawValue(u(raw[i])), all[i]);
    }
    EXPECT_FALSE(Format::Group::fromRawValue(u("Today")));
    EXPECT_FALSE(Format::Group::fromRawValue(QString()));
    const std::unordered_set<Format::Group> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(Format, byteLength_countsUtf8)
{
    EXPECT_EQ(Format::byteLength(QString()), 0);
    EXPECT_EQ(Format::byteLength(u("abc")), 3);
    EXPECT_EQ(Format::byteLength(u("é")), 2);
    EXPECT_EQ(Format::byteLength(u("中")), 3);
    EXPECT_EQ(Format::byteLength(u("😀")), 4);
}

TEST(Format, now_isTheClockInWholeSeconds)
{
    const std::int64_t before = QDateTime::currentSecsSinceEpoch();
    const std::int64_t now = Format::now();
    const std::int64_t after = QDateTime::currentSecsSinceEpoch();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

} // namespace
