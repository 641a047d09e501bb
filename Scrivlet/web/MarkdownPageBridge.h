#pragma once

#include "MarkdownInteractionOptions.h"
#include "MarkdownScriptMessage.h"
#include <Scrivlet/core/MarkdownRenderAction.h>
#include <Scrivlet/core/MarkdownRenderError.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

class QLoggingCategory;
class QUrl;
class QWebEngineLoadingInfo;

namespace Scrivlet {

class MarkdownWebPage;
class ScriptMessageChannel;

// What the document and the chat bridges share of hearing their page: the
// channel's receiver and the page's signals (a render process that died,
// reported once control is back in the event loop; failed loads; refused
// navigations), and the messages both pages post, turned into calls of the
// hooks below, which a bridge answers with its controller's state and
// events. Every hook is called only while the bridge still has its
// controller.
class MarkdownPageBridge : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownPageBridge)

public:
    using Category = const QLoggingCategory &(*)();

    ~MarkdownPageBridge() override;

    // Stops listening; nothing reaches the controller afterwards.
    void detach();

protected:
    explicit MarkdownPageBridge(Category category);

    // Makes the bridge the channel's receiver and listens to the page. Once
    // per page, after the bridge's scripts are in.
    void listen(MarkdownWebPage &page, ScriptMessageChannel &channel);
    // A message of one of the page's common actions, or else the page's
    // own (custom) action.
    void dispatch(const QString &action, const QJsonObject &payload);

    virtual bool hasOwner() const = 0;
    virtual void forgetOwner() = 0;
    // load: the generation the posting document was configured with, or
    // null.
    virtual void receive(const QString &handlerName, const QJsonValue &body, const QJsonValue &load) = 0;
    virtual void pageTerminated() = 0;
    virtual void pageReady() = 0;
    virtual void pageRendered(double height) = 0;
    virtual void pageReportedHeight(double height) = 0;
    virtual void pageFailed(const MarkdownRenderError &error) = 0;
    // source: what the page said along with it (the message it happened in,
    // for the chat).
    virtual void pageActed(const QJsonObject &source, const MarkdownRenderAction &action) = 0;
    virtual bool openLink(const QUrl &url) = 0;
    virtual void presentImage(const QUrl &url) = 0;
    virtual const MarkdownInteractionOptions &interaction() const = 0;
    // Every change of a load, before a failure is reported.
    virtual void loadingChanged(const QWebEngineLoadingInfo &info);

    QPointer<MarkdownWebPage> m_page;
    QPointer<ScriptMessageChannel> m_channel;

private:
    void dispatchCommon(MarkdownScriptMessage::Kind kind, const QJsonObject &payload);
    void copyMarkdownText(const QJsonObject &payload);
    void reportLoading(const QWebEngineLoadingInfo &info);

    Category m_category;
};

} // namespace Scrivlet
