#pragma once

#include <Scrivlet/web/MarkdownInteractionOptions.h>
#include <Scrivlet/web/MarkdownPageBridge.h>
#include <Scrivlet/web/MarkdownScriptMessage.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineScript>

namespace Scrivlet {

struct MarkdownChatRenderOptions;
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
class ChatRendererBridge final : public MarkdownPageBridge {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatRendererBridge)

public:
    explicit ChatRendererBridge(MarkdownChatRenderViewController *owner);

    // Adds the two scripts to the page, makes the bridge the channel's
    // receiver and listens to the page. Once per page.
    void install(MarkdownWebPage &page, ScriptMessageChannel &channel);

    // The page configuration: the document renderer's, with "chat".
    static QJsonObject pageConfiguration(const MarkdownChatRenderOptions &options);
    static QString configurationScriptSource(const MarkdownChatRenderOptions &options);
    static QString eventScriptSource(const MarkdownInteractionOptions &interaction);

    void handleMessage(const QString &handlerName, const QJsonValue &body);

private:
    void dispatchChat(MarkdownScriptMessage::ChatKind kind, const QJsonObject &payload);
    void messageAction(const QJsonObject &payload);

    bool hasOwner() const override { return m_owner; }
    void forgetOwner() override { m_owner = nullptr; }
    void receive(const QString &handlerName, const QJsonValue &body, const QJsonValue &load) override;
    void pageTerminated() override;
    void pageReady() override;
    void pageRendered(double height) override;
    void pageReportedHeight(double height) override;
    void pageFailed(const MarkdownRenderError &error) override;
    void pageActed(const QJsonObject &source, const MarkdownRenderAction &action) override;
    bool openLink(const QUrl &url) override;
    void presentImage(const QUrl &url) override;
    const MarkdownInteractionOptions &interaction() const override;

    QPointer<MarkdownChatRenderViewController> m_owner;
};

} // namespace Scrivlet
