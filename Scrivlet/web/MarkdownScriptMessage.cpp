/*
 * Expands the generated message lists into name tables and translates between names and
 * enumerators. The enums in the header come from the same lists in the same order, so an
 * enumerator's value is its index in the table; the casts in both directions depend on that, and
 * giving an enumerator a value of its own would break them.
 */
#include "MarkdownScriptMessage.h"

#include <array>

namespace Scrivlet {

namespace {

#define SCRIVLET_MESSAGE_NAME(name) QStringLiteral(#name),
// The array takes its length from the list, so a new message needs no change here.
const std::array actionNames{SCRIVLET_MESSAGE_ACTIONS(SCRIVLET_MESSAGE_NAME)};
#undef SCRIVLET_MESSAGE_NAME

#define SCRIVLET_MESSAGE_NAME(name, event) QStringLiteral(#name),
const std::array chatActionNames{SCRIVLET_MESSAGE_CHAT_EVENTS(SCRIVLET_MESSAGE_NAME)};
#undef SCRIVLET_MESSAGE_NAME
#define SCRIVLET_MESSAGE_EVENT(name, event) QStringLiteral(event),
// Made from the same list as chatActionNames, so equal indexes belong to one entry, which
// chatEventRelays() relies on.
const std::array chatEventTypes{SCRIVLET_MESSAGE_CHAT_EVENTS(SCRIVLET_MESSAGE_EVENT)};
#undef SCRIVLET_MESSAGE_EVENT

} // namespace

std::optional<MarkdownScriptMessage::Kind> MarkdownScriptMessage::kindNamed(const QString &action)
{
    for (std::size_t i = 0; i < actionNames.size(); ++i) {
        if (actionNames[i] == action)
            return Kind(i);
    }
    return std::nullopt;
}

// at() throws for a value outside the list, instead of reading past the table.
QString MarkdownScriptMessage::name(Kind kind) { return actionNames.at(std::size_t(kind)); }

std::optional<MarkdownScriptMessage::ChatKind> MarkdownScriptMessage::chatKindNamed(const QString &action)
{
    for (std::size_t i = 0; i < chatActionNames.size(); ++i) {
        if (chatActionNames[i] == action)
            return ChatKind(i);
    }
    return std::nullopt;
}

QString MarkdownScriptMessage::name(ChatKind kind) { return chatActionNames.at(std::size_t(kind)); }

QJsonObject MarkdownScriptMessage::chatEventRelays()
{
    QJsonObject relays;
    // The event type is the key: were two entries to share one, the later action would replace the
    // earlier.
    for (std::size_t i = 0; i < chatEventTypes.size(); ++i)
        relays.insert(chatEventTypes[i], chatActionNames[i]);
    return relays;
}

const QStringList &MarkdownScriptMessage::handlerNames()
{
#define SCRIVLET_MESSAGE_NAME(name) QStringLiteral(#name),
    static const QStringList names{SCRIVLET_MESSAGE_HANDLERS(SCRIVLET_MESSAGE_NAME)};
#undef SCRIVLET_MESSAGE_NAME
    return names;
}

QString MarkdownScriptMessage::envelopeHandler() { return QStringLiteral(SCRIVLET_MESSAGE_ENVELOPE); }

QString MarkdownScriptMessage::envelopeVersion() { return QStringLiteral(SCRIVLET_MESSAGE_VERSION); }

} // namespace Scrivlet
