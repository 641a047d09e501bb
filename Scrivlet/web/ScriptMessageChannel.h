#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWebEngineScript>

#include <functional>

class QWebChannel;

namespace Scrivlet {

class MarkdownWebPage;

// The page's window.webkit.messageHandlers, over a QWebChannel. A script at
// document creation (page/src/host/message-handlers.js) defines exactly the
// render page's four handlers, each with postMessage(body); posts made
// before the channel has connected wait in order and follow once it is up.
// Each post carries the load generation of the document that made it. Here,
// only posts of those four names that come from the render page itself
// reach the receiver.
//
// This object is what the channel publishes to the page, so its only slot is
// post(); everything else it offers is plain C++.
class ScriptMessageChannel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScriptMessageChannel)

public:
    using Receiver = std::function<void(const QString &handlerName, const QJsonValue &body)>;
    // With the load generation the posting document was configured with,
    // or null.
    using LoadReceiver
        = std::function<void(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)>;

    explicit ScriptMessageChannel(QObject *parent = nullptr);
    // Detaches from the page first: the page must not keep a channel that
    // is gone.
    ~ScriptMessageChannel() override;

    // "renderComplete", "pageReady", "contentHeightChanged", "iOSHandler".
    static const QStringList &handlerNames();
    // The id the channel publishes this object under.
    static QString objectId();

    // The shim: the channel's client script, kept private to a closure, and
    // the handlers; for the main world of the main frame at document
    // creation, so it stands before any page script.
    static QWebEngineScript script();

    // Installs the shim in the page and hands it the channel, which the page
    // lets only the render page's documents reach. Once per page; a page
    // that replaces the previous one is attached in turn, and only posts
    // from the latest page are taken.
    void attach(MarkdownWebPage &page);

    void setReceiver(LoadReceiver receiver) { m_receiver = std::move(receiver); }
    void setReceiver(Receiver receiver);

public slots:
    // Called by the shim. Dropped unless the name is one of the four and the
    // page shows the render page.
    void post(const QString &handlerName, const QJsonValue &body, const QJsonValue &load);

private:
    QWebChannel *m_channel;
    QPointer<MarkdownWebPage> m_page;
    LoadReceiver m_receiver;
};

} // namespace Scrivlet
