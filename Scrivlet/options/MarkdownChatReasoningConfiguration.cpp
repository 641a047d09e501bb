/*
 * Holds the settings for reasoning blocks and turns them into the JSON object the page reads. A
 * host starts from defaults() or fills in all the fields itself, and reasoningPageObject then
 * copies them out unchecked. The headings are plain strings from the moment of construction, with
 * no tie to the localisation tables.
 */
#include "MarkdownChatReasoningConfiguration.h"

#include <Scrivlet/localization/MarkdownRenderLocalization.h>

#include <QJsonArray>

namespace Scrivlet {

MarkdownChatReasoningConfiguration::MarkdownChatReasoningConfiguration(bool isEnabled, bool parsesInlineTags,
                                                                       QStringList tags, bool collapsesWhenAnswerBegins,
                                                                       bool isExpandedByDefault, QString thinkingLabel,
                                                                       QString completedLabel,
                                                                       QString durationLabelFormat)
    : isEnabled(isEnabled)
    , parsesInlineTags(parsesInlineTags)
    , tags(std::move(tags))
    , collapsesWhenAnswerBegins(collapsesWhenAnswerBegins)
    , isExpandedByDefault(isExpandedByDefault)
    , thinkingLabel(std::move(thinkingLabel))
    , completedLabel(std::move(completedLabel))
    , durationLabelFormat(std::move(durationLabelFormat))
{
}

// The headings are looked up here and stored, so a later setLanguage doesn't alter a configuration
// already made; call this again to get them in the new language.
MarkdownChatReasoningConfiguration MarkdownChatReasoningConfiguration::defaults()
{
    return MarkdownChatReasoningConfiguration(
        true, true,
        {QStringLiteral("think"), QStringLiteral("thinking"), QStringLiteral("thought"), QStringLiteral("reasoning"),
         QStringLiteral("reason")},
        true, false, MarkdownRenderLocalization::reasoningThinking(), MarkdownRenderLocalization::reasoningCompleted(),
        MarkdownRenderLocalization::reasoningDuration());
}

// The keys are the page's names and differ from the fields': collapsesWhenAnswerBegins goes out as
// "autoCollapse", completedLabel as "done" under "labels". Renaming a field is harmless, renaming
// a key is not. The duration text keeps its placeholder.
QJsonObject reasoningPageObject(const MarkdownChatReasoningConfiguration &configuration)
{
    return QJsonObject{
        {QStringLiteral("enabled"), configuration.isEnabled},
        {QStringLiteral("inlineTags"), configuration.parsesInlineTags},
        {QStringLiteral("tags"), QJsonArray::fromStringList(configuration.tags)},
        {QStringLiteral("autoCollapse"), configuration.collapsesWhenAnswerBegins},
        {QStringLiteral("defaultExpanded"), configuration.isExpandedByDefault},
        {QStringLiteral("labels"),
         QJsonObject{
             {QStringLiteral("thinking"), configuration.thinkingLabel},
             {QStringLiteral("done"), configuration.completedLabel},
             {QStringLiteral("duration"), configuration.durationLabelFormat},
         }},
    };
}

} // namespace Scrivlet
