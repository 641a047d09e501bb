/*
 * Keeps which actions messages offer and what their buttons are called, and writes both as one
 * JSON object for the page. pageObject() turns the two action lists into words through words().
 */
#include "MarkdownChatMessageActionConfiguration.h"

#include <QJsonArray>

namespace Scrivlet {

namespace {

// Keeps order and duplicates: copy, retry becomes ["copy", "retry"], and an empty list becomes an
// empty array.
QJsonArray words(const QList<MarkdownChatMessageAction> &actions)
{
    QJsonArray result;
    for (const MarkdownChatMessageAction action : actions)
        result.append(action.rawValue());
    return result;
}

} // namespace

MarkdownChatMessageActionConfiguration::MarkdownChatMessageActionConfiguration(
    bool isEnabled, QList<MarkdownChatMessageAction> assistantActions, QList<MarkdownChatMessageAction> userActions,
    QString copyAccessibilityLabel, QString copiedAccessibilityLabel, QString retryAccessibilityLabel,
    QString editAccessibilityLabel)
    : isEnabled(isEnabled)
    , assistantActions(std::move(assistantActions))
    , userActions(std::move(userActions))
    , copyAccessibilityLabel(std::move(copyAccessibilityLabel))
    , copiedAccessibilityLabel(std::move(copiedAccessibilityLabel))
    , retryAccessibilityLabel(std::move(retryAccessibilityLabel))
    , editAccessibilityLabel(std::move(editAccessibilityLabel))
{
}

QJsonObject MarkdownChatMessageActionConfiguration::pageObject() const
{
    // The lists and labels are written even when isEnabled is false. "copied" is a label only,
    // with no action of that name, so it cannot appear in the lists.
    return {{QStringLiteral("enabled"), isEnabled},
            {QStringLiteral("assistant"), words(assistantActions)},
            {QStringLiteral("user"), words(userActions)},
            {QStringLiteral("labels"),
             QJsonObject{{QStringLiteral("copy"), copyAccessibilityLabel},
                         {QStringLiteral("copied"), copiedAccessibilityLabel},
                         {QStringLiteral("retry"), retryAccessibilityLabel},
                         {QStringLiteral("edit"), editAccessibilityLabel}}}};
}

} // namespace Scrivlet
