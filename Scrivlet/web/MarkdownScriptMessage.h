#pragma once

#include <scrivlet/MarkdownMessages.inc>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Scrivlet {

// The messages between the render page and its host, named once, in the
// page's source tree (page/src/host/messages.json), from which the build
// makes the lists this type is made of: the handlers the host offers the
// page, the one of them that carries versioned envelopes, the envelope's
// version, every action the host knows, and the chat page's own actions
// with the DOM events they are relayed from.
struct MarkdownScriptMessage final {
#define SCRIVLET_MESSAGE_ENUMERATOR(name) name,
    enum class Kind { SCRIVLET_MESSAGE_ACTIONS(SCRIVLET_MESSAGE_ENUMERATOR) };
#undef SCRIVLET_MESSAGE_ENUMERATOR
#define SCRIVLET_MESSAGE_ENUMERATOR(name, event) name,
    enum class ChatKind { SCRIVLET_MESSAGE_CHAT_EVENTS(SCRIVLET_MESSAGE_ENUMERATOR) };
#undef SCRIVLET_MESSAGE_ENUMERATOR

    // By exact, case-sensitive name; nothing for a name the host does not
    // know.
    static std::optional<Kind> kindNamed(const QString &action);
    static QString name(Kind kind);
    // Only the chat page's own actions.
    static std::optional<ChatKind> chatKindNamed(const QString &action);
    static QString name(ChatKind kind);
    // Each chat DOM event's type with the action it is posted as.
    static QJsonObject chatEventRelays();

    // "renderComplete", "pageReady", "contentHeightChanged", "iOSHandler".
    static const QStringList &handlerNames();
    static QString envelopeHandler();
    static QString envelopeVersion();
};

} // namespace Scrivlet
