#pragma once

#include <Scrivlet/core/MarkdownRenderError.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/web/MarkdownInteractionOptions.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineScript>

class QWebEngineLoadingInfo;

namespace Scrivlet {

class MarkdownRenderViewController;
class MarkdownWebPage;
class ScriptMessageChannel;

// The render page's contract with its controller, both ways. Outward: the
// configuration script (the page's MarkdownWebViewConfig, with the load
// generation of each page load, and the interaction marks on the root
// element) and the event script (clicks and checkbox changes as messages),
// both files of the page's source tree (page/src/host/). Inward: every
// message of the current document, parsed into an action and a payload and
// turned into controller state and events; refused navigations, failed
// loads and a render process that died. Messages of an earlier document
// (one that posts after a reload) are dropped.
//
// The controller makes it and owns it; it refers back to the controller only
// weakly, and does nothing once the controller is gone.
class RendererBridge final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RendererBridge)

public:
    struct Message final {
        QString action;
        QJsonObject payload;
    };

    explicit RendererBridge(MarkdownRenderViewController *owner);

    // Adds the two scripts to the page, makes the bridge the channel's
    // receiver and listens to the page. Once per page.
    void install(MarkdownWebPage &page, ScriptMessageChannel &channel);
    // Before each load of the render page: the document it makes is
    // configured with this generation, and only its messages count.
    void prepareLoad(MarkdownWebPage &page, quint64 generation);
    // Stops listening; nothing reaches the controller afterwards.
    void detach();

    // The render page was refused to the load under way. Reported with the
    // load's failure; if the next load overtakes that report, when the next
    // load starts (reportUnfinishedFailure), so that the host learns of
    // every failed load.
    void notePageRefused() { m_pageRefused = true; }
    void reportUnfinishedFailure();

    // Document creation, main world, main frame only: before any page
    // script.
    static QWebEngineScript configurationScript(const MarkdownRenderOptions &options, quint64 generation = 0);
    // Document ready, main world, main frame only.
    static QWebEngineScript eventScript(const MarkdownInteractionOptions &interaction);
    static QString configurationScriptSource(const MarkdownRenderOptions &options, quint64 generation = 0);
    static QString eventScriptSource(const MarkdownInteractionOptions &interaction);

    // The action is the body's "action" when it is a string, else the
    // handler's name; the payload is the body's "payload" when it is an
    // object, else the body itself when that is an object, else empty.
    static Message parseMessage(const QString &handlerName, const QJsonValue &body);
    // "error", else "message", else the page's default failure text.
    static MarkdownRenderError errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason);
    // A number as it is; anything else (missing, text, a Boolean) is 0.
    static double numberValue(const QJsonValue &value);

    // load: the generation the posting document was configured with (null
    // when it says none); a message of an earlier generation is dropped.
    void handleMessage(const QString &handlerName, const QJsonValue &body, const QJsonValue &load = QJsonValue());

private:
    void dispatch(MarkdownRenderViewController &owner, const Message &message);
    void linkTap(MarkdownRenderViewController &owner, const QJsonObject &payload);
    void imageTap(MarkdownRenderViewController &owner, const QJsonObject &payload);
    void copyMarkdownText(MarkdownRenderViewController &owner, const QJsonObject &payload);
    void loadingChanged(const QWebEngineLoadingInfo &info);

    QPointer<MarkdownRenderViewController> m_owner;
    QPointer<MarkdownWebPage> m_page;
    QPointer<ScriptMessageChannel> m_channel;
    bool m_pageRefused = false;
};

} // namespace Scrivlet
