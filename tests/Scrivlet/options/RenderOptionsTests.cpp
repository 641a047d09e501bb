/*
 * Checks the defaults and value types of the render options, then the JSON configuration that the
 * page gets from them. Most tests start from makeOptions(), change a field or two, call
 * pageConfiguration() and read one part of the result. Results are mostly compared as compact
 * text, whose members come out in alphabetical order because QJsonObject keeps its keys sorted.
 * The localization language is shared state that the options read while they are constructed, so
 * it has to be set before that and put back to automatic afterwards.
 */
#include <Scrivlet/localization/MarkdownRenderLocalization.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using Options = MarkdownRenderOptions;
namespace Page = Scrivlet::MarkdownPageConfiguration;

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactMember(const QJsonObject &object, const QString &key)
{
    // A JSON document can only have an object or an array at its root. Any other value is
    // therefore wrapped in an array and the outer brackets are cut off: false becomes "[false]"
    // and then "false".
    const QJsonValue value = object.value(key);
    if (value.isObject())
        return compact(value.toObject());
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

Options makeOptions(const MarkdownColor &background = MarkdownColor(QColor(Qt::transparent)))
{
    // English, so that the texts the options take at construction are known.
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::english());
    // Expected texts further down spell out these values: the gap of 24 appears as "24.0px" and
    // the font size 17 as "17.0px". Changing one here means changing those texts as well.
    Options options(Options::ColorScheme::automatic, MarkdownTheme::system(), {}, true, background,
                    QMarginsF(12, 8, 12, 8), 24, u"Copy"_s, u"Copied"_s, u"Copy failed"_s, 0.2,
                    Options::MarkdownConfig(false, true, true, false, true, false, false),
                    Options::StreamingMode::fullRerender, 17, true, 0.8, 1.6);
    // The options already hold their English texts at this point, so resetting the language
    // doesn't alter them.
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::automatic());
    return options;
}

} // namespace

TEST(RenderOptionsTests, constructorSetsTheRemainingFieldsToTheirDefaults)
{
    const Options options = makeOptions();
    EXPECT_EQ(options.longBlockStreaming, Options::LongBlockStreaming::throttled);
    EXPECT_EQ(options.longBlockThreshold, 512);
    EXPECT_TRUE(options.imageSources.isEmpty());
    EXPECT_TRUE(options.fonts.isEmpty());
    EXPECT_FALSE(options.contentLanguage.has_value());
    EXPECT_FALSE(options.imageUnitsPerEm.has_value());
    EXPECT_EQ(options.interaction, MarkdownInteractionOptions::automatic());
    EXPECT_EQ(options.diagramFailedText, u"This diagram couldn't be drawn. Here is its source."_s);
    // The seven flags given to MarkdownConfig don't include diagrams or reasoning, so both must
    // come from defaults.
    EXPECT_TRUE(options.markdown.diagrams);
    EXPECT_EQ(options.markdown.reasoning, MarkdownChatReasoningConfiguration::defaults());
    EXPECT_EQ(options.minFontScale, 0.8);
    EXPECT_EQ(options.maxFontScale, 1.6);
}

TEST(RenderOptionsTests, rendererTextsAreFixedWhenTheOptionsAreMade)
{
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::custom(u"fr"_s));
    // The reasoning labels are taken when this config is made, so it has to be built while French
    // is still set, just like the options below.
    const Options::MarkdownConfig config(true, true, true, true, true, true, true);
    const Options french(Options::ColorScheme::light, MarkdownTheme::system(), {}, false, MarkdownColor(QColor()),
                         QMarginsF(), 0, {}, {}, {}, 0, config, Options::StreamingMode::incremental, 16, false, 1, 1);
    // Switching to English before the checks is the point of the test: texts looked up on reading
    // would now come back in English.
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::english());
    EXPECT_EQ(french.diagramFailedText, u"Impossible de dessiner ce diagramme. Voici sa source."_s);
    EXPECT_EQ(french.markdown.reasoning.completedLabel, u"Raisonnement"_s);
    // The EXPECT macros don't leave the test when they fail, so this reset is reached even then
    // and later tests don't inherit the language.
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::automatic());
}

TEST(RenderOptionsTests, enumerationsAcceptExactlyTheirRawValues)
{
    // The raw value of automatic is "auto". The enumerator's own name is refused, and so is a
    // different case such as "Auto".
    EXPECT_EQ(Options::ColorScheme::fromRawValue(u"auto"_s), Options::ColorScheme::automatic);
    EXPECT_EQ(Options::ColorScheme::fromRawValue(u"dark"_s), Options::ColorScheme::dark);
    EXPECT_EQ(Options::ColorScheme(Options::ColorScheme::light).rawValue(), u"light"_s);
    EXPECT_FALSE(Options::ColorScheme::fromRawValue(u"Auto"_s).has_value());
    EXPECT_FALSE(Options::ColorScheme::fromRawValue(u"automatic"_s).has_value());
    EXPECT_EQ(Options::StreamingMode::fromRawValue(u"fullRerender"_s), Options::StreamingMode::fullRerender);
    EXPECT_EQ(Options::StreamingMode::fromRawValue(u"incremental"_s), Options::StreamingMode::incremental);
    EXPECT_FALSE(Options::StreamingMode::fromRawValue(u"Incremental"_s).has_value());
    EXPECT_EQ(Options::LongBlockStreaming::fromRawValue(u"deferred"_s), Options::LongBlockStreaming::deferred);
    EXPECT_EQ(Options::LongBlockStreaming::fromRawValue(u"throttled"_s), Options::LongBlockStreaming::throttled);
    EXPECT_FALSE(Options::LongBlockStreaming::fromRawValue(u""_s).has_value());
}

TEST(RenderOptionsTests, widthsWriteTheirCssText)
{
    struct Case {
        Options::Width width;
        const char *css;
    };
    // A fraction is multiplied by 100, and a second argument caps it through CSS min(): 0.8 with
    // 720 gives min(80.0%, 720.0px). Widths aren't rounded, unlike the font size: 0.29 * 100 is
    // 28.999999999999996 in double arithmetic and is written in full. Whole numbers keep one
    // decimal, but full() is plain "100%".
    const Case cases[] = {
        {Options::Width::points(320), "320.0px"},
        {Options::Width::points(720), "720.0px"},
        {Options::Width::fraction(0.8), "80.0%"},
        {Options::Width::fraction(0.8, 720), "min(80.0%, 720.0px)"},
        {Options::Width::fraction(0.5, 800), "min(50.0%, 800.0px)"},
        {Options::Width::fraction(0.29), "28.999999999999996%"},
        {Options::Width::full(), "100%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.width.cssValue().toStdString(), c.css);
}

TEST(RenderOptionsTests, widthsAreEqualWhenTheSameCaseWithEqualNumbers)
{
    EXPECT_EQ(Options::Width::fraction(0.5), Options::Width::fraction(0.5, std::nullopt));
    EXPECT_NE(Options::Width::fraction(0.5), Options::Width::fraction(0.5, 800));
    EXPECT_NE(Options::Width::fraction(0.5, 700), Options::Width::fraction(0.5, 800));
    // The number is 1 in both, so the case itself must take part in the comparison.
    EXPECT_NE(Options::Width::points(1), Options::Width::fraction(1));
    EXPECT_EQ(Options::Width::full(), Options::Width::full());
    EXPECT_EQ(Options::Width::points(320), Options::Width::points(320));
}

TEST(PageConfigurationTests, defaultOptionsGiveThisConfiguration)
{
    // The whole text is compared, so this also fixes what is absent by default: there is no
    // "extensions", "lang" or "imageUnitsPerEm" and no theme tokens, while "imageSources" is
    // written even when empty. A new member in the configuration makes this test fail until it is
    // added here.
    EXPECT_EQ(compact(Page::pageConfiguration(makeOptions())),
              uR"j({"diagrams":{"src":"kyv-resource://render/mermaid.min.js"},)j"
              uR"j("i18n":{"copied":"Copied","copy":"Copy","copyFailed":"Copy failed",)j"
              uR"j("diagramFailed":"This diagram couldn't be drawn. Here is its source."},)j"
              uR"j("imageSources":{},"interaction":{"codeCopy":true,"images":"automatic","links":"automatic"},)j"
              uR"j("layout":{"background":"transparent","bottomGap":"24.0px","fontSize":"17.0px",)j"
              uR"j("padding":"8.0px 12.0px 8.0px 12.0px"},)j"
              uR"j("markdown":{"allowRawHTML":false,"breaks":false,"emoji":false,"linkify":true,"math":false,)j"
              uR"j("reasoning":{"autoCollapse":true,"defaultExpanded":false,"enabled":true,"inlineTags":true,)j"
              uR"j("labels":{"done":"Thought process","duration":"Thought for {seconds}s","thinking":"Thinking…"},)j"
              uR"j("tags":["think","thinking","thought","reasoning","reason"]},"taskLists":true,"typographer":true},)j"
              uR"j("streaming":{"incremental":false,"longBlockMode":"throttled","longBlockThreshold":512},)j"
              uR"j("theme":{"mode":"auto","preset":"system"}})j"_s);
}

TEST(PageConfigurationTests, everyOptionReachesItsMember)
{
    // The first colour is for the light appearance and the second for the dark one. Both are
    // opaque, so they end up as theme tokens and the layout below has no "background".
    Options options = makeOptions(MarkdownColor(QColor(0xFA, 0xF9, 0xF5), QColor(0x26, 0x26, 0x24)));
    options.colorScheme = Options::ColorScheme::dark;
    options.theme = MarkdownTheme::github().textColor(QColor(0x1F, 0x1E, 0x1D), QColor(0xE2, 0xE0, 0xD6));
    options.extensions = {MarkdownExtension::mention(u"openProfile"_s)};
    options.markdown.diagrams = false;
    options.markdown.reasoning.isEnabled = false;
    options.streamingMode = Options::StreamingMode::incremental;
    options.longBlockStreaming = Options::LongBlockStreaming::deferred;
    options.longBlockThreshold = 2048;
    options.interaction = MarkdownInteractionOptions::manual();
    options.imageSources.insert(u"cover.png"_s, MarkdownImageSource(u"https://cdn.example/c.png"_s, 800, 600));
    options.imageUnitsPerEm = 1000;
    options.contentLanguage = u" ja "_s;
    options.copyText = u"Copy \"code\""_s;

    const QJsonObject configuration = Page::pageConfiguration(options);
    // keys() returns the sorted list of all top-level members, so an unexpected one fails here
    // even if no later check reads it.
    EXPECT_EQ(configuration.keys(),
              (QStringList{u"diagrams"_s, u"extensions"_s, u"i18n"_s, u"imageSources"_s, u"interaction"_s, u"lang"_s,
                           u"layout"_s, u"markdown"_s, u"streaming"_s, u"theme"_s}));
    // Turning diagrams off replaces the object holding the script address with false; the member
    // itself stays.
    EXPECT_EQ(compactMember(configuration, u"diagrams"_s), u"false"_s);
    // The extensions form an array, and compact() takes an object, hence the wrapper with the key
    // "e".
    EXPECT_EQ(compact(QJsonObject{{u"e"_s, configuration.value(u"extensions"_s)}}),
              uR"j({"e":[{"action":"openProfile","body":"word","includeTrigger":true,"name":"mention",)j"
              uR"j("requireBoundary":true,"trigger":"@","type":"prefix"}]})j"_s);
    EXPECT_EQ(compactMember(configuration, u"i18n"_s),
              uR"j({"copied":"Copied","copy":"Copy \"code\"","copyFailed":"Copy failed",)j"
              uR"j("diagramFailed":"This diagram couldn't be drawn. Here is its source."})j"_s);
    EXPECT_EQ(compactMember(configuration, u"imageSources"_s),
              uR"j({"cover.png":{"height":600,"url":"https://cdn.example/c.png","width":800}})j"_s);
    // Manual interaction hands links and images to the host but leaves the code copy button on.
    EXPECT_EQ(compactMember(configuration, u"interaction"_s),
              uR"j({"codeCopy":true,"images":"handledByHost","links":"handledByHost"})j"_s);
    EXPECT_EQ(compactMember(configuration, u"lang"_s), uR"j("ja")j"_s);
    EXPECT_EQ(compactMember(configuration, u"layout"_s),
              uR"j({"bottomGap":"24.0px","fontSize":"17.0px","padding":"8.0px 12.0px 8.0px 12.0px"})j"_s);
    // Disabled reasoning still writes its labels and tags; only "enabled" changes. imageUnitsPerEm
    // appears inside "markdown", not at the top level.
    EXPECT_EQ(compactMember(configuration, u"markdown"_s),
              uR"j({"allowRawHTML":false,"breaks":false,"emoji":false,"imageUnitsPerEm":1000,"linkify":true,)j"
              uR"j("math":false,"reasoning":{"autoCollapse":true,"defaultExpanded":false,"enabled":false,)j"
              uR"j("inlineTags":true,"labels":{"done":"Thought process","duration":"Thought for {seconds}s",)j"
              uR"j("thinking":"Thinking…"},"tags":["think","thinking","thought","reasoning","reason"]},)j"
              uR"j("taskLists":true,"typographer":true})j"_s);
    EXPECT_EQ(compactMember(configuration, u"streaming"_s),
              uR"j({"incremental":true,"longBlockMode":"deferred","longBlockThreshold":2048})j"_s);
    // The background is merged with the text colour that the theme already carries, separately for
    // each appearance.
    EXPECT_EQ(compactMember(configuration, u"theme"_s),
              uR"j({"mode":"dark","preset":"github","tokens":{)j"
              uR"j("dark":{"--chat-text-color":"#E2E0D6","--markdown-background":"#262624"},)j"
              uR"j("light":{"--chat-text-color":"#1F1E1D","--markdown-background":"#FAF9F5"}}})j"_s);
}

TEST(PageConfigurationTests, fontSizeIsRoundedToOneDecimalPlace)
{
    struct Case {
        double size;
        const char16_t *css;
    };
    // 17.25 has an exact binary form, so it is a true tie and shows that halves round up to 17.3;
    // rounding to even would give 17.2. 16.04 and 15.96 both become 16.0, and the decimal is kept
    // even when it is zero.
    const Case cases[]
        = {{17, u"17.0px"}, {17.25, u"17.3px"}, {16.04, u"16.0px"}, {15.96, u"16.0px"}, {13.5, u"13.5px"}};
    for (const auto &c : cases) {
        Options options = makeOptions();
        options.baseFontSize = c.size;
        const QJsonObject layout = Page::pageConfiguration(options).value(u"layout"_s).toObject();
        EXPECT_EQ(layout.value(u"fontSize"_s).toString(), QString::fromUtf16(c.css)) << c.size;
    }
}

TEST(PageConfigurationTests, layoutWritesPaddingAndGapAsCssLengths)
{
    Options options = makeOptions();
    // QMarginsF takes left, top, right, bottom, while CSS padding goes top, right, bottom, left.
    // The right side of 20.5 differs from the left side of 20, so mixing up the two orders would
    // show in the result.
    options.contentPadding = QMarginsF(20, 16, 20.5, 16);
    options.bottomGap = 0.5;
    const QJsonObject layout = Page::pageConfiguration(options).value(u"layout"_s).toObject();
    EXPECT_EQ(layout.value(u"padding"_s).toString(), u"16.0px 20.5px 16.0px 20.0px"_s);
    EXPECT_EQ(layout.value(u"bottomGap"_s).toString(), u"0.5px"_s);
}

TEST(PageConfigurationTests, languageIsTrimmedOfHorizontalSpaceOnly)
{
    struct Case {
        std::optional<QString> language;
        std::optional<QString> lang;
    };
    // Tabs, the ideographic space U+3000 and the no-break space U+00A0 are removed at the ends,
    // but line breaks are not, so "\nen\n" is sent as it is. A language that is empty after
    // trimming counts as none, and the member is left out rather than written empty.
    const Case cases[] = {
        {u" en\t"_s, u"en"_s},        {u"\u3000zh-Hant\u00A0"_s, u"zh-Hant"_s},
        {u"pt-BR"_s, u"pt-BR"_s},     {u"   "_s, std::nullopt},
        {u""_s, std::nullopt},        {u"\nen\n"_s, u"\nen\n"_s},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        Options options = makeOptions();
        options.contentLanguage = c.language;
        const QJsonObject configuration = Page::pageConfiguration(options);
        if (c.lang)
            EXPECT_EQ(configuration.value(u"lang"_s).toString(), *c.lang);
        else
            EXPECT_FALSE(configuration.contains(u"lang"_s)) << c.language.value_or(u"(none)"_s).toStdString();
    }
}

TEST(PageConfigurationTests, imageUnitsPerEmOnlyWhenFiniteAndPositive)
{
    struct Case {
        std::optional<double> units;
        const char16_t *json;
    };
    // A null json means that the member must be absent. JSON numbers can't express infinity or
    // NaN, so those are dropped along with zero, negative and unset values.
    const Case cases[] = {
        {1000, u"1000"},
        {1.5, u"1.5"},
        {0, nullptr},
        {-3, nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::nullopt, nullptr},
    };
    for (const auto &c : cases) {
        Options options = makeOptions();
        options.imageUnitsPerEm = c.units;
        const QJsonObject markdown = Page::pageConfiguration(options).value(u"markdown"_s).toObject();
        if (c.json)
            EXPECT_EQ(compactMember(markdown, u"imageUnitsPerEm"_s), QString::fromUtf16(c.json));
        else
            EXPECT_FALSE(markdown.contains(u"imageUnitsPerEm"_s)) << c.units.value_or(-1);
        // For these options markdownExtras() is empty exactly when no units are written, so it has
        // to follow the same finite and positive rule as the full configuration.
        EXPECT_EQ(Page::markdownExtras(options).isEmpty(), c.json == nullptr);
    }
}

TEST(PageConfigurationTests, transparentBackgroundMakesTheLayoutTransparentAndAddsNoToken)
{
    // Two different colours count as invisible: white with an alpha of 0, and an invalid QColor.
    for (const QColor &invisible : {QColor(255, 255, 255, 0), QColor()}) {
        const QJsonObject configuration = Page::pageConfiguration(makeOptions(MarkdownColor(invisible)));
        EXPECT_EQ(configuration.value(u"layout"_s).toObject().value(u"background"_s).toString(), u"transparent"_s);
        EXPECT_EQ(compactMember(configuration, u"theme"_s), uR"j({"mode":"auto","preset":"system"})j"_s);
    }
}

TEST(PageConfigurationTests, opaqueBackgroundBecomesTheBackgroundTokenOfBothAppearances)
{
    // A single colour serves both appearances, so the same token is written under "dark" and
    // "light". The layout then has no background of its own.
    const QJsonObject configuration = Page::pageConfiguration(makeOptions(MarkdownColor(QColor(Qt::white))));
    EXPECT_FALSE(configuration.value(u"layout"_s).toObject().contains(u"background"_s));
    EXPECT_EQ(compactMember(configuration, u"theme"_s),
              uR"j({"mode":"auto","preset":"system","tokens":{"dark":{"--markdown-background":"#FFFFFF"},)j"
              uR"j("light":{"--markdown-background":"#FFFFFF"}}})j"_s);
}

TEST(PageConfigurationTests, backgroundTokenTheHostSetItselfIsKept)
{
    // The theme sets this token for the dark appearance only, since the light value is nullopt.
    // The background therefore fills in the light one, while "black" stays for dark. The alpha of
    // 128 is written as 128 / 255, rounded to 0.502.
    const MarkdownTheme theme = MarkdownTheme::system().token(u"--markdown-background"_s, std::nullopt, u"black"_s);
    const QJsonObject object
        = Page::themeConfiguration(Options::ColorScheme::light, theme, MarkdownColor(QColor(0xFA, 0xF9, 0xF5, 128)));
    EXPECT_EQ(compact(object),
              uR"j({"mode":"light","preset":"system","tokens":{"dark":{"--markdown-background":"black"},)j"
              uR"j("light":{"--markdown-background":"rgba(250, 249, 245, 0.502)"}}})j"_s);
    // Building the configuration must not change the caller's theme: the light token added above
    // exists only in the result.
    EXPECT_EQ(theme.lightTokens.size(), 0);
}

TEST(PageConfigurationTests, noExtensionsMeansNoExtensionsMember)
{
    // Unlike the image sources, an empty extension list isn't written as an empty container.
    EXPECT_FALSE(Page::pageConfiguration(makeOptions()).contains(u"extensions"_s));
}

TEST(PageConfigurationTests, everyImageSourceIsSentUnderItsKey)
{
    Options options = makeOptions();
    // Neither source has two positive sizes: the first lacks a height and the second has a width
    // of 0. Both are still sent, with just their URL.
    options.imageSources.insert(u"a"_s, MarkdownImageSource(u"https://x/a.png"_s, 800, std::nullopt));
    options.imageSources.insert(u"b"_s, MarkdownImageSource(u"https://x/b.png"_s, 0, 10));
    EXPECT_EQ(compactMember(Page::pageConfiguration(options), u"imageSources"_s),
              uR"j({"a":{"url":"https://x/a.png"},"b":{"url":"https://x/b.png"}})j"_s);
}
