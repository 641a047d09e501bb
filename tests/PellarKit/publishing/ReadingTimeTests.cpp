#include <PellarKit/publishing/ReadingTime.h>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

QString repeated(const char *unit, int times) { return QString::fromUtf8(unit).repeated(times); }

struct ReadingCase {
    const char *name;
    QString text;
    int minutes;
};

void PrintTo(const ReadingCase &c, std::ostream *out) { *out << c.name; }

class ReadingTime : public ::testing::TestWithParam<ReadingCase> { };

TEST_P(ReadingTime, estimatesWholeMinutes) { EXPECT_EQ(readingMinutes(GetParam().text), GetParam().minutes); }

INSTANTIATE_TEST_SUITE_P(
    Reading, ReadingTime,
    ::testing::Values(
        ReadingCase{"empty", QString(), 1}, ReadingCase{"blanks", repeated(" \n\t", 50), 1},
        ReadingCase{"words229", repeated("word ", 229), 1},
        ReadingCase{"words345RoundsHalfUp", repeated("word ", 345), 2},
        ReadingCase{"words575", repeated("word ", 575), 3}, ReadingCase{"words2300", repeated("word ", 2300), 10},
        ReadingCase{"punctuationSeparates", repeated("a,b.", 173), 2},
        ReadingCase{"apostropheSplitsContractions", repeated("don't ", 173), 2},
        ReadingCase{"letterAndDigitAreOneWord", repeated("a1 ", 345), 2},
        ReadingCase{"combiningMarkStaysInItsWord", repeated("cafe\xCC\x81s ", 345), 2},
        ReadingCase{"chinese1000", repeated("字", 1000), 3}, ReadingCase{"chinese999", repeated("字", 999), 2},
        ReadingCase{"kana1000", repeated("あ", 1000), 3}, ReadingCase{"hangul1000", repeated("한", 1000), 3},
        ReadingCase{"cjkSplitsLatinWords", repeated("ab中cd ", 173), 2},
        ReadingCase{"mixedScripts", repeated("word ", 230) + repeated("字", 400), 2},
        ReadingCase{"fencedCodeCountsATenth",
                    QStringLiteral("```\n") + repeated("word ", 2300) + QStringLiteral("\n```"), 1},
        ReadingCase{"tildeFence", QStringLiteral("~~~\n") + repeated("word ", 2300) + QStringLiteral("\n~~~"), 1},
        ReadingCase{"unclosedFenceIsCodeToTheEnd", QStringLiteral("intro\n```\n") + repeated("word ", 2300), 1},
        ReadingCase{"openFenceRunsToEnd", QStringLiteral("intro ```") + repeated("word ", 4600), 2},
        ReadingCase{"proseAroundCode",
                    repeated("word ", 345) + QStringLiteral("```\n") + repeated("x ", 2300) + QStringLiteral("```"),
                    3}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
