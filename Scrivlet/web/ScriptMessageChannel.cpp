/*
 * Carries posts from the render page to a C++ receiver over a QWebChannel. attach() installs the
 * script and hands over the channel, the script calls post() on the published object, and post()
 * checks the name and the page's address before it calls the receiver.
 */
#include "ScriptMessageChannel.h"

#include "MarkdownHostScript.h"
#include "MarkdownScriptMessage.h"
#include "MarkdownWebPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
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
    // script() passes the same objectId() to the page; the two must agree for the script to find
    // this object.
    m_channel->registerObject(objectId(), this);
}

ScriptMessageChannel::~ScriptMessageChannel()
{
    // The channel is a child of this object and is deleted right after this body, so the page lets
    // go of it here. m_page is null if the page went first.
    if (m_page)
        m_page->setBridgeChannel(nullptr, 0);
}

const QStringList &ScriptMessageChannel::handlerNames() { return MarkdownScriptMessage::handlerNames(); }

QString ScriptMessageChannel::objectId() { return QStringLiteral("scrivletMessages"); }

// The handler names come from the list post() checks against, so both sides change together. The
// newline before the closing line keeps a line comment at the end of the inserted source from
// swallowing it.
QWebEngineScript ScriptMessageChannel::script()
{
    const QJsonObject parameters{
        {QStringLiteral("names"), QJsonArray::fromStringList(handlerNames())},
        {QStringLiteral("objectId"), objectId()},
    };
    // The channel's client stays private to the closure.
    const QString source = QStringLiteral("(function () {\n'use strict';\n") + channelClientSource()
        + QStringLiteral("\n") + MarkdownHostScript::source(QStringLiteral("message-handlers.js"), parameters)
        + QStringLiteral("\n})();\n");
    return MarkdownHostScript::make(QStringLiteral("scrivlet-message-handlers"), source,
                                    QWebEngineScript::DocumentCreation);
}

void ScriptMessageChannel::setReceiver(Receiver receiver)
{
    // An empty function must not be wrapped: the lambda around it would make m_receiver look set,
    // and the next post would throw std::bad_function_call.
    if (!receiver) {
        m_receiver = {};
        return;
    }
    m_receiver = [receiver = std::move(receiver)](const QString &handlerName, const QJsonValue &body,
                                                  const QJsonValue &) { receiver(handlerName, body); };
}

void ScriptMessageChannel::attach(MarkdownWebPage &page)
{
    // Replaces any earlier page, so post() checks the address of this one from now on.
    m_page = &page;
    page.scripts().insert(script());
    page.setBridgeChannel(m_channel, QWebEngineScript::MainWorld);
}

void ScriptMessageChannel::post(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)
{
    if (!handlerNames().contains(handlerName)) {
        qCWarning(lcChannel) << "dropped a post to an unknown handler";
        return;
    }
    if (!m_page || !MarkdownWebPage::isRenderPageUrl(m_page->url())) {
        qCWarning(lcChannel) << "dropped a post from a document that is not the render page";
        return;
    }
    // Without a receiver the post is dropped, not kept for a later one.
    if (m_receiver)
        m_receiver(handlerName, body, load);
}

} // namespace Scrivlet
