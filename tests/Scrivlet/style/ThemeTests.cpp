#include <Scrivlet/style/MarkdownTheme.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QColor rgba(int r, int g, int b, double alpha = 1)
{
    QColor color(r, g, b);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

TEST(ThemeTests, presetsSendOnlyTheirName)
{
    EXPECT_EQ(compact(MarkdownTheme::system().pageObject()), uR"({"preset":"system"})"_s);
    EXPECT_EQ(compact(MarkdownTheme::github().pageObject()), uR"({"preset":"github"})"_s);
    EXPECT_EQ(MarkdownTheme::system().preset, MarkdownTheme::Preset::system);
    EXPECT_TRUE(MarkdownTheme::github().lightTokens.isEmpty());
    EXPECT_EQ(&MarkdownTheme::system(), &MarkdownTheme::system());
}

TEST(ThemeTests, presetRawValuesAreCaseSensitive)
{
    EXPECT_EQ(MarkdownTheme::Preset::fromRawValue(u"system"_s), MarkdownTheme::Preset::system);
    EXPECT_EQ(MarkdownTheme::Preset::fromRawValue(u"github"_s), MarkdownTheme::Preset::github);
    EXPECT_FALSE(MarkdownTheme::Preset::fromRawValue(u"GitHub"_s).has_value());
    EXPECT_FALSE(MarkdownTheme::Preset::fromRawValue(u""_s).has_value());
}

TEST(ThemeTests, cssColorWritesHexWhenOpaqueAndRgbaOtherwise)
{
    struct Case {
        QColor color;
        const char16_t *css;
    };
    const Case cases[] = {
        {rgba(255, 0, 0), u"#FF0000"},
        {rgba(0x1F, 0x1E, 0x1D), u"#1F1E1D"},
        {rgba(255, 255, 255), u"#FFFFFF"},
        {rgba(255, 0, 0, 0.5), u"rgba(255, 0, 0, 0.5)"},
        {rgba(255, 0, 0, 0.33333), u"rgba(255, 0, 0, 0.333)"},
        {rgba(0x1F, 0x1E, 0x1D, 0.12), u"rgba(31, 30, 29, 0.12)"},
        {rgba(0, 0, 0, 0), u"rgba(0, 0, 0, 0)"},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), u"#808080"},
        {QColor::fromHsv(120, 255, 255), u"#00FF00"},
        {QColor(), u"#000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownTheme::cssColor(c.color), QString::fromUtf16(c.css))
            << QString::fromUtf16(c.css).toStdString();
}

TEST(ThemeTests, cssColorUnderAnAppearanceTakesThatVariant)
{
    const MarkdownColor adaptive(rgba(0xFA, 0xF9, 0xF5), rgba(0x26, 0x26, 0x24));
    EXPECT_EQ(MarkdownTheme::cssColor(adaptive, MarkdownColor::Appearance::light), u"#FAF9F5"_s);
    EXPECT_EQ(MarkdownTheme::cssColor(adaptive, MarkdownColor::Appearance::dark), u"#262624"_s);
    const MarkdownColor fixed(rgba(1, 2, 3));
    EXPECT_EQ(MarkdownTheme::cssColor(fixed, MarkdownColor::Appearance::dark), u"#010203"_s);
}

TEST(ThemeTests, namedColorFunctionsWriteTheirPropertyIntoBothMaps)
{
    using Builder
        = MarkdownTheme (MarkdownTheme::*)(const std::optional<QColor> &, const std::optional<QColor> &) const;
    struct Case {
        Builder builder;
        const char16_t *property;
    };
    const Case cases[] = {
        {&MarkdownTheme::linkColor, u"--chat-link-color"},
        {&MarkdownTheme::textColor, u"--chat-text-color"},
        {&MarkdownTheme::codeBlockSurface, u"--code-surface"},
        {&MarkdownTheme::codeBlockBorder, u"--code-border"},
        {&MarkdownTheme::blockquoteBorder, u"--md-blockquote-border"},
    };
    for (const auto &c : cases) {
        const QString property = QString::fromUtf16(c.property);
        const MarkdownTheme theme = (MarkdownTheme::system().*c.builder)(rgba(255, 0, 0), rgba(255, 0, 0, 0.5));
        EXPECT_EQ(theme.lightTokens, (MarkdownTheme::Tokens{{property, u"#FF0000"_s}})) << property.toStdString();
        EXPECT_EQ(theme.darkTokens, (MarkdownTheme::Tokens{{property, u"rgba(255, 0, 0, 0.5)"_s}}));
        EXPECT_TRUE(theme.metricTokens.isEmpty());
        EXPECT_TRUE(theme.codeLightTokens.isEmpty());
    }
}

TEST(ThemeTests, absentArgumentLeavesThatMapAlone)
{
    const MarkdownTheme start = MarkdownTheme::system().token(u"--x"_s, u"a"_s, u"b"_s);
    const MarkdownTheme changed = start.token(u"--x"_s, u"c"_s, std::nullopt);
    EXPECT_EQ(changed.lightTokens.value(u"--x"_s), u"c"_s);
    EXPECT_EQ(changed.darkTokens.value(u"--x"_s), u"b"_s);
    EXPECT_EQ(start.lightTokens.value(u"--x"_s), u"a"_s);

    const MarkdownTheme colored = start.colorToken(u"--x"_s, std::nullopt, rgba(0, 0, 255));
    EXPECT_EQ(colored.lightTokens.value(u"--x"_s), u"a"_s);
    EXPECT_EQ(colored.darkTokens.value(u"--x"_s), u"#0000FF"_s);

    const MarkdownTheme linkOnlyDark = MarkdownTheme::system().linkColor(std::nullopt, rgba(0, 0, 0));
    EXPECT_TRUE(linkOnlyDark.lightTokens.isEmpty());
}

TEST(ThemeTests, metricsAreWrittenInShortFormWithTheirUnits)
{
    struct Case {
        MarkdownTheme theme;
        const char16_t *name;
        const char16_t *value;
    };
    const MarkdownTheme &base = MarkdownTheme::system();
    const Case cases[] = {
        {base.headingSize(2, 1.5), u"--md-h2-size", u"1.5em"},
        {base.headingSize(1, 1.45), u"--md-h1-size", u"1.45em"},
        {base.headingSize(6, 1.0), u"--md-h6-size", u"1em"},
        {base.headingSize(3, 1.0 / 3), u"--md-h3-size", u"0.333333em"},
        {base.bodyLineHeight(1.75), u"--md-body-line-height", u"1.75"},
        {base.bodyLineHeight(1.0), u"--md-body-line-height", u"1"},
        {base.codeCornerRadius(6), u"--md-code-radius", u"6px"},
        {base.codeCornerRadius(0.00001), u"--md-code-radius", u"1e-05px"},
        {base.metric(u"--md-hairline"_s, u"1px"_s), u"--md-hairline", u"1px"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.theme.metricTokens,
                  (MarkdownTheme::Tokens{{QString::fromUtf16(c.name), QString::fromUtf16(c.value)}}))
            << QString::fromUtf16(c.name).toStdString();
        EXPECT_TRUE(c.theme.lightTokens.isEmpty());
    }
}

TEST(ThemeTests, headingLevelsOutsideOneToSixChangeNothing)
{
    for (int level : {0, 7, -1})
        EXPECT_EQ(MarkdownTheme::system().headingSize(level, 2), MarkdownTheme::system()) << level;
}

TEST(ThemeTests, fontFamilyWritesOnlyTheGivenFamilies)
{
    const MarkdownTheme theme
        = MarkdownTheme::system().fontFamily(u"\"Noto Serif\", serif"_s, std::nullopt, u"ui-monospace"_s);
    EXPECT_EQ(theme.metricTokens,
              (MarkdownTheme::Tokens{
                  {u"--md-font-family"_s, u"\"Noto Serif\", serif"_s},
                  {u"--md-code-font-family"_s, u"ui-monospace"_s},
              }));
}

TEST(ThemeTests, laterValueOfTheSameNameReplacesTheEarlier)
{
    const MarkdownTheme theme = MarkdownTheme::system().headingSize(1, 1.45).headingSize(1, 1.25);
    EXPECT_EQ(theme.metricTokens.value(u"--md-h1-size"_s), u"1.25em"_s);
}

TEST(ThemeTests, pageObjectHoldsOnlyNonEmptyMaps)
{
    const MarkdownTheme onlyCodeDark
        = MarkdownTheme::system().codeToken(u"--hljs-bg"_s, std::nullopt, rgba(0x26, 0x26, 0x24));
    EXPECT_EQ(compact(onlyCodeDark.pageObject()),
              uR"({"preset":"system","tokens":{"code":{"dark":{"--hljs-bg":"#262624"}}}})"_s);

    const MarkdownTheme full
        = MarkdownTheme::github()
              .textColor(rgba(0x1F, 0x1E, 0x1D), rgba(0xE2, 0xE0, 0xD6))
              .bodyLineHeight(1.65)
              .codeToken(u"--hljs-addition-bg"_s, rgba(0x4D, 0x7A, 0x3A, 0.12), rgba(0x9D, 0xC0, 0x8B, 0.14));
    EXPECT_EQ(compact(full.pageObject()),
              uR"j({"preset":"github","tokens":{"code":{"dark":{"--hljs-addition-bg":"rgba(157, 192, 139, 0.14)"},)j"
              uR"j("light":{"--hljs-addition-bg":"rgba(77, 122, 58, 0.12)"}},"dark":{"--chat-text-color":"#E2E0D6"},)j"
              uR"j("light":{"--chat-text-color":"#1F1E1D"},"metrics":{"--md-body-line-height":"1.65"}}})j"_s);
}

TEST(ThemeTests, themesDifferingInOneCodeEntryAreNotEqual)
{
    const MarkdownTheme a = MarkdownTheme::system().codeToken(u"--hljs-bg"_s, rgba(1, 1, 1), std::nullopt);
    const MarkdownTheme b = MarkdownTheme::system().codeToken(u"--hljs-bg"_s, rgba(1, 1, 2), std::nullopt);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, MarkdownTheme::system().codeToken(u"--hljs-bg"_s, rgba(1, 1, 1), std::nullopt));
    EXPECT_NE(MarkdownTheme::system(), MarkdownTheme::github());
}

TEST(ColorTests, visibleWhenSomeAppearanceHasAlphaAboveZero)
{
    EXPECT_TRUE(MarkdownColor(rgba(255, 255, 255)).isVisible());
    EXPECT_FALSE(MarkdownColor(rgba(255, 255, 255, 0)).isVisible());
    EXPECT_FALSE(MarkdownColor(QColor()).isVisible());
    EXPECT_TRUE(MarkdownColor(rgba(0, 0, 0, 0), rgba(0, 0, 0)).isVisible());
    EXPECT_FALSE(MarkdownColor::srgbComponents(QColor()).has_value());
    const auto components = MarkdownColor::srgbComponents(rgba(255, 0, 0, 0.5));
    ASSERT_TRUE(components.has_value());
    EXPECT_DOUBLE_EQ((*components)[0], 1.0);
    EXPECT_NEAR((*components)[3], 0.5, 1e-4);
}
