#include "ScriptMessageChannel.h"

#include "MarkdownWebPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcChannel, "scrivlet.channel")

QString channelClientSource()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcChannel) << "Qt's web channel client script is missing from its resources";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

ScriptMessageChannel::ScriptMessageChannel(QObject *parent)
    : QObject(parent)
    , m_channel(new QWebChannel(this))
{
    m_channel->registerObject(objectId(), this);
}

ScriptMessageChannel::~ScriptMessageChannel()
{
    if (m_page)
        m_page->setBridgeChannel(nullptr, 0);
}

const QStringList &ScriptMessageChannel::handlerNames()
{
    static const QStringList names{
        QStringLiteral("renderComplete"),
        QStringLiteral("pageReady"),
        QStringLiteral("contentHeightChanged"),
        QStringLiteral("iOSHandler"),
    };
    return names;
}

QString ScriptMessageChannel::objectId() { return QStringLiteral("scrivletMessages"); }

QWebEngineScript ScriptMessageChannel::script()
{
    const QString names
        = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(handlerNames())).toJson(QJsonDocument::Compact));
    const QString id = QString::fromUtf8(QJsonDocument(QJsonArray{objectId()}).toJson(QJsonDocument::Compact));
    // The body is copied when it is posted, as WebKit does, so that a later
    // change by the page does not travel; what JSON cannot carry arrives as
    // null, which the host reads as an empty body.
    const QString handlers = QStringLiteral(R"(
var names = %1;
var objectId = %2[0];
var waiting = [];
var target = null;
function copyOf(body) {
  if (body === undefined) return null;
  try { return JSON.parse(JSON.stringify(body)); } catch (e) { return null; }
}
function deliver(name, body) {
  if (target) target.post(name, body);
  else waiting.push([name, body]);
}
var handlers = Object.create(null);
names.forEach(function (name) {
  handlers[name] = Object.freeze({ postMessage: function (body) { deliver(name, copyOf(body)); } });
});
Object.defineProperty(window, 'webkit', {
  value: Object.freeze({ messageHandlers: Object.freeze(handlers) }),
  enumerable: false, writable: false, configurable: false
});
if (typeof qt !== 'object' || !qt || !qt.webChannelTransport) return;
new QWebChannel(qt.webChannelTransport, function (channel) {
  target = channel.objects[objectId];
  if (!target) return;
  var queued = waiting;
  waiting = [];
  queued.forEach(function (post) { target.post(post[0], post[1]); });
});
})();
)")
                                 .arg(names, id);
    const QString source = QStringLiteral("(function () {\n'use strict';\n") + channelClientSource() + handlers;
    QWebEngineScript script;
    script.setName(QStringLiteral("scrivlet-message-handlers"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

void ScriptMessageChannel::attach(MarkdownWebPage &page)
{
    m_page = &page;
    page.scripts().insert(script());
    page.setBridgeChannel(m_channel, QWebEngineScript::MainWorld);
}

void ScriptMessageChannel::post(const QString &handlerName, const QJsonValue &body)
{
    if (!handlerNames().contains(handlerName)) {
        qCWarning(lcChannel) << "dropped a post to an unknown handler";
        return;
    }
    if (!m_page || !MarkdownWebPage::isRenderPageUrl(m_page->url())) {
        qCWarning(lcChannel) << "dropped a post from a document that is not the render page";
        return;
    }
    if (m_receiver)
        m_receiver(handlerName, body);
}

} // namespace Scrivlet
