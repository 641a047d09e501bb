/*
 * Covers the default reasoning settings, the JSON object made from them for the page, and their
 * equality. The default labels come from the renderer's process-wide language, so the tests that
 * check them set a language before calling defaults() and return to automatic at the end.
 */
#include <Scrivlet/localization/MarkdownRenderLocalization.h>
#include <Scrivlet/options/MarkdownChatReasoningConfiguration.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace {

// QJsonObject sorts its keys, so equal objects give the same text and can be compared as strings.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(ChatReasoningConfigurationTests, defaultsAreEnabledWithTheFiveTagsAndRendererTexts)
{
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::english());
    const auto configuration = MarkdownChatReasoningConfiguration::defaults();
    EXPECT_TRUE(configuration.isEnabled);
    EXPECT_TRUE(configuration.parsesInlineTags);
    EXPECT_EQ(configuration.tags, (QStringList{u"think"_s, u"thinking"_s, u"thought"_s, u"reasoning"_s, u"reason"_s}));
    EXPECT_TRUE(configuration.collapsesWhenAnswerBegins);
    EXPECT_FALSE(configuration.isExpandedByDefault);
    EXPECT_EQ(configuration.thinkingLabel, u"Thinking\u2026"_s);
    EXPECT_EQ(configuration.completedLabel, u"Thought process"_s);
    EXPECT_EQ(configuration.durationLabelFormat, u"Thought for {seconds}s"_s);
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::automatic());
}

TEST(ChatReasoningConfigurationTests, defaultsTakeTheRendererLanguageOfTheirMoment)
{
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::custom(u"ja"_s));
    const auto japanese = MarkdownChatReasoningConfiguration::defaults();
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::english());
    // Read after the switch to English: the labels are texts fixed when defaults() ran, and
    // existing configurations do not follow the language.
    EXPECT_EQ(japanese.completedLabel, u"思考プロセス"_s);
    EXPECT_TRUE(japanese.durationLabelFormat.contains(u"{seconds}"_s));
    EXPECT_EQ(MarkdownChatReasoningConfiguration::defaults().completedLabel, u"Thought process"_s);
    MarkdownRenderLocalization::setLanguage(MarkdownRenderLanguage::automatic());
}

TEST(ChatReasoningConfigurationTests, pageObjectNamesEveryFieldAsThePageReadsIt)
{
    // Neighbouring flags have opposite values, so mixing up two adjacent ones would change the
    // output. The page uses its own names, for example "done" for the completed label, and the
    // quotes in that label must come out escaped.
    const MarkdownChatReasoningConfiguration configuration(false, true, {u"think"_s}, false, true, u"Thinking\u2026"_s,
                                                           u"Done \"now\""_s, u"{seconds}s"_s);
    EXPECT_EQ(
        compact(reasoningPageObject(configuration)),
        uR"({"autoCollapse":false,"defaultExpanded":true,"enabled":false,"inlineTags":true,)"
        uR"("labels":{"done":"Done \"now\"","duration":"{seconds}s","thinking":"Thinking…"},"tags":["think"]})"_s);
}

TEST(ChatReasoningConfigurationTests, equalOnlyWhenEveryFieldIs)
{
    const auto base = MarkdownChatReasoningConfiguration::defaults();
    auto other = base;
    EXPECT_EQ(base, other);
    // The copy shares its list with base until this call detaches it, so base keeps all its tags
    // and the two differ in this one field.
    other.tags.removeLast();
    EXPECT_NE(base, other);
}
