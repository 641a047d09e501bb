/*
 * Converts message actions to and from their words, comparing exactly and with case.
 */
#include "MarkdownChatMessageAction.h"

namespace Scrivlet {

std::optional<MarkdownChatMessageAction> MarkdownChatMessageAction::fromRawValue(const QString &rawValue)
{
    if (rawValue == u"copy")
        return copy;
    if (rawValue == u"retry")
        return retry;
    if (rawValue == u"edit")
        return edit;
    return std::nullopt;
}

QString MarkdownChatMessageAction::rawValue() const
{
    switch (m_value) {
    case copy:
        return QStringLiteral("copy");
    case retry:
        return QStringLiteral("retry");
    // Leaves the switch for the final return, so that every path through the function yields a
    // word.
    case edit:
        break;
    }
    return QStringLiteral("edit");
}

} // namespace Scrivlet
