/*
 * Connects the chat page to its controller. install() adds a configuration script and an event
 * script to the page and then listens to it. Messages return through receive() and
 * handleMessage(), which sends the chat kinds to dispatchChat() and the rest to the general
 * dispatch(). The page overrides turn what happened into controller calls or raised
 * MarkdownChatRenderEvent values; the only member declared here is the weak pointer to the
 * controller.
 */
#include "ChatRendererBridge.h"

#include "MarkdownChatRenderViewController.h"
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownHostScript.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownScriptMessage.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QLoggingCategory>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcChatBridge, "scrivlet.chat.bridge")

using MarkdownPageBridging::booleanValue;
using MarkdownPageBridging::numberValue;
using MarkdownPageBridging::stringValue;

} // namespace

ChatRendererBridge::ChatRendererBridge(MarkdownChatRenderViewController *owner)
    : MarkdownPageBridge(lcChatBridge)
    , m_owner(owner)
{
}

void ChatRendererBridge::install(MarkdownWebPage &page, ScriptMessageChannel &channel)
{
    // Both script sources are text built now from these options, so changing the options later
    // does not alter scripts already inserted.
    const MarkdownChatRenderOptions &options = m_owner->options();
    // Runs at document creation, ahead of the page's own scripts, so that they find the
    // configuration in place.
    page.scripts().insert(MarkdownHostScript::make(QStringLiteral("scrivlet-chat-configuration"),
                                                   configurationScriptSource(options),
                                                   QWebEngineScript::DocumentCreation));
    // Waits until the document is ready, when the DOM that the event script works with has been
    // built.
    page.scripts().insert(MarkdownHostScript::make(QStringLiteral("scrivlet-chat-events"),
                                                   eventScriptSource(options.interaction()),
                                                   QWebEngineScript::DocumentReady));
    listen(page, channel);
}

QJsonObject ChatRendererBridge::pageConfiguration(const MarkdownChatRenderOptions &options)
{
    QJsonObject configuration = MarkdownPageConfiguration::pageConfiguration(options.renderOptions);
    // insert() replaces an existing value, so the chat object wins should the document
    // configuration ever hold a "chat" key.
    configuration.insert(QStringLiteral("chat"), options.pageObject());
    return configuration;
}

QString ChatRendererBridge::configurationScriptSource(const MarkdownChatRenderOptions &options)
{
    return MarkdownHostScript::source(QStringLiteral("configuration.js"), pageConfiguration(options));
}

QString ChatRendererBridge::eventScriptSource(const MarkdownInteractionOptions &interaction)
{
    // The version, envelope handler and relays come from MarkdownScriptMessage, whose
    // chatKindNamed() also sorts the messages in handleMessage(), so sender and receiver draw on
    // one source of names.
    return MarkdownHostScript::source(QStringLiteral("events.js"),
                                      QJsonObject{
                                          {QStringLiteral("links"), interaction.links.rawValue()},
                                          {QStringLiteral("images"), interaction.images.rawValue()},
                                          {QStringLiteral("version"), MarkdownScriptMessage::envelopeVersion()},
                                          {QStringLiteral("envelope"), MarkdownScriptMessage::envelopeHandler()},
                                          {QStringLiteral("messageIds"), true},
                                          {QStringLiteral("relays"), MarkdownScriptMessage::chatEventRelays()},
                                      });
}

void ChatRendererBridge::handleMessage(const QString &handlerName, const QJsonValue &body)
{
    // Checked before any dispatching, because dispatchChat() and messageAction() use m_owner
    // without looking again.
    if (!m_owner)
        return;
    const auto message = MarkdownPageBridging::parseMessage(handlerName, body);
    // The chat names are tried first; an action that chatKindNamed() does not know goes to the
    // general dispatch().
    if (const auto chatKind = MarkdownScriptMessage::chatKindNamed(message.action))
        dispatchChat(*chatKind, message.payload);
    else
        dispatch(message.action, message.payload);
}

void ChatRendererBridge::receive(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)
{
    // The load value plays no part here: a message is handled the same way whichever load it came
    // with.
    Q_UNUSED(load)
    handleMessage(handlerName, body);
}

void ChatRendererBridge::pageTerminated() { m_owner->recoverFromTermination(); }

void ChatRendererBridge::pageReady() { m_owner->pageReady(); }

void ChatRendererBridge::pageRendered(double height)
{
    // The controller hears the height before the event is raised, so a host that turns to it from
    // its callback finds it already informed.
    m_owner->noteRenderedHeight(height);
    m_owner->raise(MarkdownChatRenderEvent::rendered(height));
}

void ChatRendererBridge::pageReportedHeight(double height) { m_owner->reportHeight(height); }

void ChatRendererBridge::pageFailed(const MarkdownRenderError &error)
{
    m_owner->raise(MarkdownChatRenderEvent::error(error));
}

void ChatRendererBridge::pageActed(const QJsonObject &source, const MarkdownRenderAction &action)
{
    // An action without a message id is still raised, with an empty messageID; messageAction()
    // below drops such a payload instead.
    m_owner->raise(MarkdownChatRenderEvent::action({stringValue(source, QStringLiteral("messageId")), action}));
}

bool ChatRendererBridge::openLink(const QUrl &url) { return m_owner->openLink(url); }

void ChatRendererBridge::presentImage(const QUrl &url)
{
    MarkdownImagePreviewWindow::open(url, m_owner->options().renderOptions.colorScheme, m_owner->window());
}

const MarkdownInteractionOptions &ChatRendererBridge::interaction() const { return m_owner->options().interaction(); }

void ChatRendererBridge::dispatchChat(MarkdownScriptMessage::ChatKind kind, const QJsonObject &payload)
{
    using ChatKind = MarkdownScriptMessage::ChatKind;
    // Has no default case, so a compiler that checks switches over enums can point out a kind
    // added later.
    switch (kind) {
    case ChatKind::chatViewport:
        m_owner->raise(
            MarkdownChatRenderEvent::viewportChanged({booleanValue(payload, QStringLiteral("isNearBottom"), true),
                                                      numberValue(payload.value(QStringLiteral("scrollTop"))),
                                                      numberValue(payload.value(QStringLiteral("contentHeight"))),
                                                      numberValue(payload.value(QStringLiteral("viewportHeight")))}));
        break;
    case ChatKind::chatMessageAction:
        messageAction(payload);
        break;
    case ChatKind::reasoningToggle:
        // Goes through pageActed() so that the toggle becomes an ordinary action event, with its
        // message id read from the same payload.
        pageActed(payload,
                    MarkdownRenderAction::reasoningToggled(booleanValue(payload, QStringLiteral("expanded"), false)));
        break;
    }
}

void ChatRendererBridge::messageAction(const QJsonObject &payload)
{
    // Folds a missing id into an empty one, so the single isEmpty() test below covers both.
    const QString id = stringValue(payload, QStringLiteral("messageId")).value_or(QString());
    const auto action
        = MarkdownChatMessageAction::fromRawValue(stringValue(payload, QStringLiteral("action")).value_or(QString()));
    // A button event needs a message and a known word: "retry" with an id goes on, while "share",
    // or "retry" without an id, is dropped without an event.
    if (id.isEmpty() || !action)
        return;
    // An empty error text becomes no error, so errorMessage either holds real text or is unset,
    // and a host need not test for both.
    std::optional<QString> error = stringValue(payload, QStringLiteral("error"));
    if (error && error->isEmpty())
        error.reset();
    m_owner->raise(MarkdownChatRenderEvent::messageAction(
        {id, *action, booleanValue(payload, QStringLiteral("succeeded"), true), std::move(error)}));
}

} // namespace Scrivlet
