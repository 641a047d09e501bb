/*
 * Pins the style tokens that reading themes hand out, kept as maps from a CSS variable name to its
 * value. Tokens are split by light and dark appearance, by light and dark code colours, and into
 * metrics shared by both appearances. The base theme is checked first, then the syntax colours,
 * and then the two variants that depend on language: one for reading, which also depends on the
 * typeface, and one for documents. Comparisons are on exact text, so even a change of spacing
 * inside a value fails.
 */
#include <PellarX/look/ReadingTheme.h>

#include <gtest/gtest.h>

using PellarX::ContentLanguage;
using PellarX::ReadingFont;
using PellarX::ReadingTheme;

namespace {

TEST(ReadingTheme, bodyTextAndLinksFollowTheAppearance)
{
    const auto &theme = ReadingTheme::baseTheme();
    // The same variable name is looked up in both maps, and only the map decides the appearance. A
    // missing name would give an empty string and fail the comparison.
    EXPECT_EQ(theme.lightTokens.value(QStringLiteral("--chat-text-color")), u"#1F1E1D");
    EXPECT_EQ(theme.darkTokens.value(QStringLiteral("--chat-text-color")), u"#E2E0D6");
    // In the dark appearance links have the same colour as the text, so colour alone does not tell
    // them apart.
    EXPECT_EQ(theme.darkTokens.value(QStringLiteral("--chat-link-color")), u"#E2E0D6");
    EXPECT_EQ(theme.lightTokens.value(QStringLiteral("--chat-table-border")), u"rgba(31, 30, 29, 0.12)");
    EXPECT_EQ(theme.darkTokens.value(QStringLiteral("--pellar-line-strong")), u"rgba(250, 249, 245, 0.2)");
    EXPECT_EQ(theme.darkTokens.value(QStringLiteral("--md-task-checkbox-mark-color")), u"#1F1E1D");
    EXPECT_EQ(theme.lightTokens.value(QStringLiteral("--md-blockquote-background")), u"transparent");
    EXPECT_EQ(theme.metricTokens.value(QStringLiteral("--md-task-checkbox-mark")), u"\"\"");
    EXPECT_EQ(theme.metricTokens.value(QStringLiteral("--md-h1-size")), u"1.45em");
    EXPECT_EQ(theme.metricTokens.value(QStringLiteral("--md-code-radius")), u"8px");
}

TEST(ReadingTheme, eighteenSyntaxColoursInBothAppearances)
{
    const auto &colors = ReadingTheme::highlightColors();
    // A wrong count ends the test here, because first() and last() need a list that is not empty.
    ASSERT_EQ(colors.size(), 18);
    EXPECT_EQ(colors.first().variable, u"--hljs-bg");
    EXPECT_EQ(colors.last().variable, u"--hljs-deletion-bg");
    const auto &theme = ReadingTheme::baseTheme();
    // Each listed variable must have a value in both code maps; one missing from a single map
    // would leave that colour undefined in one appearance.
    for (const auto &color : colors) {
        EXPECT_TRUE(theme.codeLightTokens.contains(color.variable)) << color.variable.toStdString();
        EXPECT_TRUE(theme.codeDarkTokens.contains(color.variable)) << color.variable.toStdString();
    }
    EXPECT_EQ(theme.codeDarkTokens.value(QStringLiteral("--hljs-keyword")), u"#EBA488");
    EXPECT_EQ(theme.codeLightTokens.value(QStringLiteral("--hljs-addition-bg")), u"rgba(77, 122, 58, 0.12)");
}

// Two opposite pairs of typeface and language show which metrics vary. Clear Japanese sets its
// body in a sans-serif and its headings in a serif, with a line height of 1.8 and plain wrapping.
// Classic English has a serif body, 1.65 and pretty wrapping, and turns automatic spacing off.
TEST(ReadingTheme, readingThemeByTypefaceAndLanguage)
{
    const auto clearJapanese = ReadingTheme::readingTheme(ReadingFont::clear, ContentLanguage::ja);
    EXPECT_EQ(clearJapanese.metricTokens.value(QStringLiteral("--md-font-family")),
              u"-apple-system, \"Hiragino Sans\", system-ui, sans-serif");
    EXPECT_EQ(clearJapanese.metricTokens.value(QStringLiteral("--md-heading-font-family")),
              u"\"Source Serif 4\", \"Hiragino Mincho ProN\", ui-serif, serif");
    EXPECT_EQ(clearJapanese.metricTokens.value(QStringLiteral("--md-body-line-height")), u"1.8");
    EXPECT_EQ(clearJapanese.metricTokens.value(QStringLiteral("--md-text-wrap")), u"wrap");
    EXPECT_EQ(clearJapanese.metricTokens.value(QStringLiteral("--md-text-autospace")), u"normal");

    const auto classicEnglish = ReadingTheme::readingTheme(ReadingFont::classic, ContentLanguage::en);
    EXPECT_EQ(classicEnglish.metricTokens.value(QStringLiteral("--md-font-family")),
              u"\"Noto Serif SC\", ui-serif, \"Songti SC\", serif");
    EXPECT_EQ(classicEnglish.metricTokens.value(QStringLiteral("--md-body-line-height")), u"1.65");
    EXPECT_EQ(classicEnglish.metricTokens.value(QStringLiteral("--md-text-wrap")), u"pretty");
    EXPECT_EQ(classicEnglish.metricTokens.value(QStringLiteral("--md-text-autospace")), u"no-autospace");
    EXPECT_EQ(classicEnglish.metricTokens.value(QStringLiteral("--md-code-font-family")),
              u"ui-monospace, \"SF Mono\", Menlo, monospace");
}

// A document theme replaces some base values and leaves others as they were. The first heading
// shrinks from 1.45em to 1.25em, for instance, while table rules and the heading weight are the
// same as in the base. The line height still depends on the language: 1.75 for simplified Chinese
// and 1.6 for English.
TEST(ReadingTheme, documentThemeKeepsWhatItDoesNotName)
{
    const auto &base = ReadingTheme::baseTheme();
    const auto document = ReadingTheme::documentTheme(ContentLanguage::zhHans);
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-font-family")), u"-apple-system, system-ui, sans-serif");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-body-line-height")), u"1.75");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-text-align")), u"justify");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-text-autospace")), u"normal");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-h1-size")), u"1.25em");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-h4-size")), u"1em");
    EXPECT_EQ(document.metricTokens.value(QStringLiteral("--md-inline-code-display")), u"inline");
    EXPECT_EQ(document.lightTokens.value(QStringLiteral("--chat-inline-code-bg")), u"transparent");
    // Compared with the base theme instead of with fixed text, so these values may change there
    // without touching this test.
    for (const char *kept : {"--md-table-row-rule", "--md-table-head-rule", "--md-task-checkbox-border",
                             "--md-task-label-gap", "--md-heading-weight"})
        EXPECT_EQ(document.metricTokens.value(QString::fromLatin1(kept)),
                  base.metricTokens.value(QString::fromLatin1(kept)))
            << kept;
    // Compares the whole map, so an added, lost or altered dark code colour fails.
    EXPECT_EQ(document.codeDarkTokens, base.codeDarkTokens);
    EXPECT_EQ(
        ReadingTheme::documentTheme(ContentLanguage::en).metricTokens.value(QStringLiteral("--md-body-line-height")),
        u"1.6");
}

} // namespace
