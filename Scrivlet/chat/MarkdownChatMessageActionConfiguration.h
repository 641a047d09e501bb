#pragma once

#include "MarkdownChatMessageAction.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace Scrivlet {

// Which buttons assistant and user messages carry, and their accessible
// names (the renderer's localisation has texts for them: messageCopy,
// messageCopied, messageRetry, messageEdit).
struct MarkdownChatMessageActionConfiguration final {
    explicit MarkdownChatMessageActionConfiguration(bool isEnabled, QList<MarkdownChatMessageAction> assistantActions,
                                                    QList<MarkdownChatMessageAction> userActions,
                                                    QString copyAccessibilityLabel, QString copiedAccessibilityLabel,
                                                    QString retryAccessibilityLabel, QString editAccessibilityLabel);

    bool operator==(const MarkdownChatMessageActionConfiguration &other) const = default;

    // "enabled", "assistant", "user" (lists of action words) and "labels".
    QJsonObject pageObject() const;

    bool isEnabled;
    QList<MarkdownChatMessageAction> assistantActions;
    QList<MarkdownChatMessageAction> userActions;
    QString copyAccessibilityLabel;
    QString copiedAccessibilityLabel;
    QString retryAccessibilityLabel;
    QString editAccessibilityLabel;
};

} // namespace Scrivlet
