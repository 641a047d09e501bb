#pragma once

#include <Scrivlet/web/MarkdownInteractionOptions.h>
#include <Scrivlet/web/MarkdownScriptMessage.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineScript>

class QWebEngineLoadingInfo;

namespace Scrivlet {

struct MarkdownChatRenderOptions;
class MarkdownRenderAction;
class MarkdownChatRenderViewController;
class MarkdownWebPage;
class ScriptMessageChannel;

// The chat page's contract with its controller, both ways. Outward: the
// configuration script (MarkdownWebViewConfig with its "chat" object, and
// the interaction marks) and the event forwarder (clicks, checkbox changes
// and the transcript's own DOM events as messages, each with the message
// it happened in). Inward: every message of the page, turned into
// controller state and events; refused navigations, failed loads and a
// render process that died.
//
// The controller makes it and owns it; it refers back to the controller
// only weakly, and does nothing once the controller is gone.
class ChatRendererBridge final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatRendererBridge)

public:
    explicit ChatRendererBridge(MarkdownChatRenderViewController *owner);

    // Adds the two scripts to the page, makes the bridge the channel's
    // receiver and listens to the page. Once per page.
    void install(MarkdownWebPage &page, ScriptMessageChannel &channel);
    // Stops listening; nothing reaches the controller afterwards.
    void detach();

    // The page configuration: the document renderer's, with "chat".
    static QJsonObject pageConfiguration(const MarkdownChatRenderOptions &options);
    static QString configurationScriptSource(const MarkdownChatRenderOptions &options);
    static QString eventScriptSource(const MarkdownInteractionOptions &interaction);

    void handleMessage(const QString &handlerName, const QJsonValue &body);

private:
    void dispatch(MarkdownChatRenderViewController &owner, const QString &action, const QJsonObject &payload);
    void dispatchChat(MarkdownChatRenderViewController &owner, MarkdownScriptMessage::ChatKind kind,
                      const QJsonObject &payload);
    void raiseAction(MarkdownChatRenderViewController &owner, const QJsonObject &payload,
                     const MarkdownRenderAction &action);
    void messageAction(MarkdownChatRenderViewController &owner, const QJsonObject &payload);
    void copyMarkdownText(MarkdownChatRenderViewController &owner, const QJsonObject &payload);
    void loadingChanged(const QWebEngineLoadingInfo &info);

    QPointer<MarkdownChatRenderViewController> m_owner;
    QPointer<MarkdownWebPage> m_page;
    QPointer<ScriptMessageChannel> m_channel;
};

} // namespace Scrivlet
