#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Scrivlet {

// How reasoning ("thinking") blocks are recognised in a reply and shown: the
// tags that open one, whether it folds away once the answer begins, and its
// headings.
struct MarkdownChatReasoningConfiguration final {
    explicit MarkdownChatReasoningConfiguration(bool isEnabled, bool parsesInlineTags, QStringList tags,
                                                bool collapsesWhenAnswerBegins, bool isExpandedByDefault,
                                                QString thinkingLabel, QString completedLabel,
                                                QString durationLabelFormat);

    // Enabled, inline tags think, thinking, thought, reasoning and reason,
    // collapsing when the answer begins, collapsed at first; the headings in
    // the renderer's language at the time of the call.
    static MarkdownChatReasoningConfiguration defaults();

    bool operator==(const MarkdownChatReasoningConfiguration &other) const = default;

    bool isEnabled;
    bool parsesInlineTags;
    QStringList tags;
    bool collapsesWhenAnswerBegins;
    bool isExpandedByDefault;
    QString thinkingLabel;
    QString completedLabel;
    // Holds "{seconds}", which the page fills in.
    QString durationLabelFormat;
};

// The configuration as the page reads it under "markdown" "reasoning" (and
// the chat options' "reasoning").
QJsonObject reasoningPageObject(const MarkdownChatReasoningConfiguration &configuration);

} // namespace Scrivlet
