#pragma once

#include <Scrivlet/core/MarkdownRenderError.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/web/MarkdownInteractionOptions.h>
#include <Scrivlet/web/MarkdownPageBridge.h>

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
// loads and a render process that died (what both bridges share of that is
// MarkdownPageBridge's). Messages of an earlier document (one that posts
// after a reload) are dropped.
//
// The controller makes it and owns it; it refers back to the controller only
// weakly, and does nothing once the controller is gone.
class RendererBridge final : public MarkdownPageBridge {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RendererBridge)

public:
    explicit RendererBridge(MarkdownRenderViewController *owner);

    // Adds the two scripts to the page, makes the bridge the channel's
    // receiver and listens to the page. Once per page.
    void install(MarkdownWebPage &page, ScriptMessageChannel &channel);
    // Before each load of the render page: the document it makes is
    // configured with this generation, and only its messages count.
    void prepareLoad(MarkdownWebPage &page, quint64 generation);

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

    // load: the generation the posting document was configured with (null
    // when it says none); a message of an earlier generation is dropped.
    void handleMessage(const QString &handlerName, const QJsonValue &body, const QJsonValue &load = QJsonValue());

private:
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
    void loadingChanged(const QWebEngineLoadingInfo &info) override;

    QPointer<MarkdownRenderViewController> m_owner;
    bool m_pageRefused = false;
};

} // namespace Scrivlet
