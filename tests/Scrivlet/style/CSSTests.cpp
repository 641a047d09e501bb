/*
 * Checks the exact text and rounding MarkdownCSS gives style values. Numbers have a round-trip
 * form, whose style padding shares, and a compact form with six significant digits. Comparing text
 * rather than doubles lets the tables cover negative zero and NaN.
 */
#include <Scrivlet/style/MarkdownCSS.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Scrivlet;

TEST(CSSTests, numbersAreShortestRoundTripWithWholeNumbersEndingInPointZero)
{
    struct Case {
        double value;
        const char *text;
    };
    // The sum 0.1 + 0.2 needs all 17 digits to read back as the same double. Exponents take over
    // below 0.0001 and somewhere above 1e16.
    const Case cases[] = {
        {17, "17.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.5, "0.5"},
        {-12, "-12.0"},
        {17.3, "17.3"},
        {0.29 * 100, "28.999999999999996"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {1e16, "10000000000000000.0"},
        {1e17, "1e+17"},
        {123456.789, "123456.789"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownCSS::number(c.value).toStdString(), c.text);
}

TEST(CSSTests, compactNumbersFollowPrintfG)
{
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {1.0, "1"},         {1.75, "1.75"}, {0.333, "0.333"}, {1.0 / 3, "0.333333"}, {1234567, "1.23457e+06"},
        {0.00001, "1e-05"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownCSS::compactNumber(c.value).toStdString(), c.text);
}

TEST(CSSTests, tenthsRoundHalvesAwayFromZero)
{
    // 17.25 and -0.25 are exact in binary, so both are true ties; -0.25 becomes -0.3, not -0.2.
    EXPECT_EQ(MarkdownCSS::roundedToTenth(17.25), 17.3);
    EXPECT_EQ(MarkdownCSS::roundedToTenth(16.04), 16.0);
    EXPECT_EQ(MarkdownCSS::roundedToTenth(-0.25), -0.3);
}

TEST(CSSTests, paddingReadsTopRightBottomLeft)
{
    EXPECT_EQ(MarkdownCSS::padding(16, 20, 16, 20).toStdString(), "16.0px 20.0px 16.0px 20.0px");
    // Arguments run top, left, bottom, right, so the left value 2 comes out last.
    EXPECT_EQ(MarkdownCSS::padding(1, 2, 3, 4).toStdString(), "1.0px 4.0px 3.0px 2.0px");
    // QMarginsF takes left, top, right, bottom, hence 2 before 1 for the same result.
    EXPECT_EQ(MarkdownCSS::padding(QMarginsF(2, 1, 4, 3)).toStdString(), "1.0px 4.0px 3.0px 2.0px");
}
