#include "ChatRendererBridge.h"

#include "MarkdownChatRenderViewController.h"
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownHostScript.h>
#include <Scrivlet/web/MarkdownInteractionRules.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownScriptMessage.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcChatBridge, "scrivlet.chat.bridge")

using Reason = MarkdownRenderError::Reason;
using MarkdownPageBridging::numberValue;
using MarkdownPageBridging::stringValue;

bool booleanOr(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace

ChatRendererBridge::ChatRendererBridge(MarkdownChatRenderViewController *owner)
    : m_owner(owner)
{
}

void ChatRendererBridge::install(MarkdownWebPage &page, ScriptMessageChannel &channel)
{
    m_page = &page;
    m_channel = &channel;
    const MarkdownChatRenderOptions &options = m_owner->options();
    page.scripts().insert(MarkdownHostScript::make(QStringLiteral("scrivlet-chat-configuration"),
                                                   configurationScriptSource(options),
                                                   QWebEngineScript::DocumentCreation));
    page.scripts().insert(MarkdownHostScript::make(QStringLiteral("scrivlet-chat-events"),
                                                   eventScriptSource(options.interaction()),
                                                   QWebEngineScript::DocumentReady));
    channel.setReceiver(
        [this](const QString &handlerName, const QJsonValue &body) { handleMessage(handlerName, body); });
    // Queued: recovery replaces the page, which cannot happen inside the
    // page's own signal. A report about a page already replaced is dropped.
    connect(
        &page, &QWebEnginePage::renderProcessTerminated, this,
        [this, terminated = QPointer<MarkdownWebPage>(&page)] {
            if (m_owner && terminated && terminated == m_page)
                m_owner->recoverFromTermination();
        },
        Qt::QueuedConnection);
    connect(&page, &QWebEnginePage::loadingChanged, this, &ChatRendererBridge::loadingChanged);
    connect(&page, &MarkdownWebPage::navigationBlocked, this, [this](const QString &url, const QString &scheme) {
        if (m_owner)
            m_owner->raise(
                MarkdownChatRenderEvent::action({std::nullopt, MarkdownRenderAction::linkBlocked(url, scheme)}));
    });
}

void ChatRendererBridge::detach()
{
    if (m_channel)
        m_channel->setReceiver(ScriptMessageChannel::Receiver());
    if (m_page)
        m_page->disconnect(this);
    m_owner = nullptr;
}

QJsonObject ChatRendererBridge::pageConfiguration(const MarkdownChatRenderOptions &options)
{
    QJsonObject configuration = MarkdownPageConfiguration::pageConfiguration(options.renderOptions);
    configuration.insert(QStringLiteral("chat"), options.pageObject());
    return configuration;
}

QString ChatRendererBridge::configurationScriptSource(const MarkdownChatRenderOptions &options)
{
    return MarkdownHostScript::source(QStringLiteral("configuration.js"), pageConfiguration(options));
}

QString ChatRendererBridge::eventScriptSource(const MarkdownInteractionOptions &interaction)
{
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
    if (!m_owner)
        return;
    const auto message = MarkdownPageBridging::parseMessage(handlerName, body);
    dispatch(*m_owner, message.action, message.payload);
}

void ChatRendererBridge::raiseAction(MarkdownChatRenderViewController &owner, const QJsonObject &payload,
                                     const MarkdownRenderAction &action)
{
    owner.raise(MarkdownChatRenderEvent::action({stringValue(payload, QStringLiteral("messageId")), action}));
}

void ChatRendererBridge::dispatch(MarkdownChatRenderViewController &owner, const QString &action,
                                  const QJsonObject &payload)
{
    if (const auto chatKind = MarkdownScriptMessage::chatKindNamed(action)) {
        dispatchChat(owner, *chatKind, payload);
        return;
    }
    using Kind = MarkdownScriptMessage::Kind;
    const std::optional<Kind> kind = MarkdownScriptMessage::kindNamed(action);
    if (!kind) {
        raiseAction(owner, payload, MarkdownRenderAction::custom(action, payload));
        return;
    }
    const MarkdownInteractionOptions &interaction = owner.options().interaction();
    switch (*kind) {
    case Kind::pageReady:
        owner.pageReady();
        break;
    case Kind::renderComplete: {
        const QJsonValue success = payload.value(QStringLiteral("success"));
        if (success.isBool() && !success.toBool()) {
            owner.raise(
                MarkdownChatRenderEvent::error(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed)));
            return;
        }
        const double height = numberValue(payload.value(QStringLiteral("height")));
        owner.noteRenderedHeight(height);
        owner.raise(MarkdownChatRenderEvent::rendered(height));
        break;
    }
    case Kind::contentHeight:
    case Kind::contentHeightChanged:
        owner.reportHeight(numberValue(payload.value(QStringLiteral("height"))));
        break;
    case Kind::copyMarkdownText:
        copyMarkdownText(owner, payload);
        break;
    case Kind::linkTap: {
        const auto decided = MarkdownPageBridging::answerLinkTap(
            interaction, payload, [&owner](const QUrl &url) { return owner.openLink(url); });
        if (decided)
            raiseAction(owner, payload, *decided);
        break;
    }
    case Kind::imageTap: {
        const auto decided = MarkdownInteractionRules::imageTap(interaction, payload);
        if (!decided)
            return;
        if (const auto *presented = decided->as<MarkdownRenderAction::DidPresentImage>())
            MarkdownImagePreviewWindow::open(presented->url, owner.options().renderOptions.colorScheme, owner.window());
        raiseAction(owner, payload, *decided);
        break;
    }
    case Kind::taskToggle:
        raiseAction(owner, payload,
                    MarkdownRenderAction::taskToggled(booleanOr(payload, QStringLiteral("checked"), false),
                                                      stringValue(payload, QStringLiteral("text"))));
        break;
    case Kind::extensionTap:
        raiseAction(
            owner, payload,
            MarkdownRenderAction::extensionTapped(stringValue(payload, QStringLiteral("name")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("action")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("value"))));
        break;
    case Kind::renderError:
        owner.raise(
            MarkdownChatRenderEvent::error(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed)));
        break;
    }
}

void ChatRendererBridge::dispatchChat(MarkdownChatRenderViewController &owner, MarkdownScriptMessage::ChatKind kind,
                                      const QJsonObject &payload)
{
    using ChatKind = MarkdownScriptMessage::ChatKind;
    switch (kind) {
    case ChatKind::chatViewport:
        owner.raise(
            MarkdownChatRenderEvent::viewportChanged({booleanOr(payload, QStringLiteral("isNearBottom"), true),
                                                      numberValue(payload.value(QStringLiteral("scrollTop"))),
                                                      numberValue(payload.value(QStringLiteral("contentHeight"))),
                                                      numberValue(payload.value(QStringLiteral("viewportHeight")))}));
        break;
    case ChatKind::chatMessageAction:
        messageAction(owner, payload);
        break;
    case ChatKind::reasoningToggle:
        raiseAction(owner, payload,
                    MarkdownRenderAction::reasoningToggled(booleanOr(payload, QStringLiteral("expanded"), false)));
        break;
    }
}

void ChatRendererBridge::messageAction(MarkdownChatRenderViewController &owner, const QJsonObject &payload)
{
    const QString id = stringValue(payload, QStringLiteral("messageId")).value_or(QString());
    const auto action
        = MarkdownChatMessageAction::fromRawValue(stringValue(payload, QStringLiteral("action")).value_or(QString()));
    if (id.isEmpty() || !action)
        return;
    std::optional<QString> error = stringValue(payload, QStringLiteral("error"));
    if (error && error->isEmpty())
        error.reset();
    owner.raise(MarkdownChatRenderEvent::messageAction(
        {id, *action, booleanOr(payload, QStringLiteral("succeeded"), true), std::move(error)}));
}

void ChatRendererBridge::copyMarkdownText(MarkdownChatRenderViewController &owner, const QJsonObject &payload)
{
    const QJsonValue dict = payload.value(QStringLiteral("dict"));
    const QJsonObject source = dict.isObject() ? dict.toObject() : payload;
    const QString text = stringValue(source, QStringLiteral("text")).value_or(QString());
    const std::optional<QString> language = stringValue(source, QStringLiteral("language"));
    const QJsonValue success = payload.value(QStringLiteral("success"));
    if (success.isBool() && !success.toBool()) {
        const MarkdownRenderError error = MarkdownPageBridging::errorFromPayload(payload, Reason::copyFailed);
        QPointer<MarkdownChatRenderViewController> alive(&owner);
        raiseAction(owner, source, MarkdownRenderAction::codeCopyFailed(text, language, error));
        if (alive)
            owner.raise(MarkdownChatRenderEvent::error(error));
        return;
    }
    raiseAction(owner, source, MarkdownRenderAction::codeCopied(text, language));
}

void ChatRendererBridge::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!m_owner)
        return;
    if (const auto failure = MarkdownPageBridging::loadFailure(info)) {
        qCWarning(lcChatBridge) << "a page load failed:" << failure->underlyingCode().value_or(QString());
        m_owner->raise(MarkdownChatRenderEvent::error(*failure));
    }
}

} // namespace Scrivlet
