#include "ChatRendererBridge.h"

#include "MarkdownChatRenderViewController.h"
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownInteractionRules.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcChatBridge, "scrivlet.chat.bridge")

using Reason = MarkdownRenderError::Reason;
using MarkdownPageBridging::jsonText;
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
    page.scripts().insert(MarkdownPageBridging::mainFrameScript(QStringLiteral("scrivlet-chat-configuration"),
                                                                configurationScriptSource(options),
                                                                QWebEngineScript::DocumentCreation));
    page.scripts().insert(MarkdownPageBridging::mainFrameScript(QStringLiteral("scrivlet-chat-events"),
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
    QString configuration = jsonText(pageConfiguration(options));
    if (configuration.isEmpty())
        configuration = QStringLiteral("{}");
    return QStringLiteral("window.MarkdownWebViewConfig = ") + configuration + QLatin1Char(';')
        + MarkdownPageBridging::interactionMarkSource();
}

QString ChatRendererBridge::eventScriptSource(const MarkdownInteractionOptions &interaction)
{
    // The policies are tested here so that a disabled click posts nothing;
    // the host tests them again on arrival. The message of a node is that of
    // the nearest element the page marked with its id; content cannot carry
    // such marks, the page's sanitiser removes them.
    return QStringLiteral(R"((function () {
  var LINKS = %1;
  var IMAGES = %2;
  var VERSION = %3;
  function post(action, payload) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    var handler = handlers && handlers.iOSHandler;
    if (!handler) return;
    handler.postMessage({ version: VERSION, action: action, payload: payload || {} });
  }
  function attribute(element, name) {
    var value = element.getAttribute(name);
    return value == null ? '' : value;
  }
  function elementOf(target) {
    if (target instanceof Element) return target;
    return target && target.parentElement ? target.parentElement : null;
  }
  function messageId(node) {
    var element = elementOf(node);
    var owner = element && element.closest('[data-message-id]');
    return owner ? attribute(owner, 'data-message-id') : '';
  }
  document.addEventListener('click', function (event) {
    var target = elementOf(event.target);
    if (!target) return;
    var extension = target.closest('[data-md-action]');
    if (extension) {
      post('extensionTap', {
        messageId: messageId(extension),
        name: attribute(extension, 'data-md-ext'),
        action: attribute(extension, 'data-md-action'),
        value: attribute(extension, 'data-md-value'),
        text: extension.textContent || ''
      });
      return;
    }
    var image = target.closest('img');
    if (image) {
      if (IMAGES === 'disabled') return;
      post('imageTap', { messageId: messageId(image), src: attribute(image, 'src'), alt: attribute(image, 'alt') });
      return;
    }
    var link = target.closest('a[href]');
    if (link) {
      event.preventDefault();
      if (LINKS === 'disabled') return;
      var href = typeof link.href === 'string' && link.href ? link.href : attribute(link, 'href');
      post('linkTap', { messageId: messageId(link), href: href, text: link.textContent || '' });
    }
  }, true);
  document.addEventListener('change', function (event) {
    var input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'checkbox') return;
    var item = input.closest('li');
    post('taskToggle', {
      messageId: messageId(input),
      checked: input.checked === true,
      text: item ? (item.textContent || '') : ''
    });
  }, true);
  function relay(type, action) {
    document.addEventListener(type, function (event) {
      var detail = event.detail && typeof event.detail === 'object' ? event.detail : {};
      post(action, detail);
    });
  }
  relay('markdown-chat-action', 'chatMessageAction');
  relay('markdown-chat-viewport', 'chatViewport');
  relay('markdown-chat-reasoning', 'reasoningToggle');
})();
)")
        .arg(jsonText(interaction.links.rawValue()), jsonText(interaction.images.rawValue()),
             jsonText(MarkdownRenderKit::bridgeVersion()));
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
    const MarkdownInteractionOptions &interaction = owner.options().interaction();
    if (action == u"pageReady") {
        owner.pageReady();
    } else if (action == u"renderComplete") {
        const QJsonValue success = payload.value(QStringLiteral("success"));
        if (success.isBool() && !success.toBool()) {
            owner.raise(
                MarkdownChatRenderEvent::error(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed)));
            return;
        }
        const double height = numberValue(payload.value(QStringLiteral("height")));
        owner.noteRenderedHeight(height);
        owner.raise(MarkdownChatRenderEvent::rendered(height));
    } else if (action == u"contentHeight" || action == u"contentHeightChanged") {
        owner.reportHeight(numberValue(payload.value(QStringLiteral("height"))));
    } else if (action == u"chatViewport") {
        owner.raise(
            MarkdownChatRenderEvent::viewportChanged({booleanOr(payload, QStringLiteral("isNearBottom"), true),
                                                      numberValue(payload.value(QStringLiteral("scrollTop"))),
                                                      numberValue(payload.value(QStringLiteral("contentHeight"))),
                                                      numberValue(payload.value(QStringLiteral("viewportHeight")))}));
    } else if (action == u"chatMessageAction") {
        messageAction(owner, payload);
    } else if (action == u"copyMarkdownText") {
        copyMarkdownText(owner, payload);
    } else if (action == u"linkTap") {
        const auto decided = MarkdownPageBridging::answerLinkTap(
            interaction, payload, [&owner](const QUrl &url) { return owner.openLink(url); });
        if (decided)
            raiseAction(owner, payload, *decided);
    } else if (action == u"imageTap") {
        const auto decided = MarkdownInteractionRules::imageTap(interaction, payload);
        if (!decided)
            return;
        if (const auto *presented = decided->as<MarkdownRenderAction::DidPresentImage>())
            MarkdownImagePreviewWindow::open(presented->url, owner.options().renderOptions.colorScheme, owner.window());
        raiseAction(owner, payload, *decided);
    } else if (action == u"reasoningToggle") {
        raiseAction(owner, payload,
                    MarkdownRenderAction::reasoningToggled(booleanOr(payload, QStringLiteral("expanded"), false)));
    } else if (action == u"taskToggle") {
        raiseAction(owner, payload,
                    MarkdownRenderAction::taskToggled(booleanOr(payload, QStringLiteral("checked"), false),
                                                      stringValue(payload, QStringLiteral("text"))));
    } else if (action == u"extensionTap") {
        raiseAction(
            owner, payload,
            MarkdownRenderAction::extensionTapped(stringValue(payload, QStringLiteral("name")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("action")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("value"))));
    } else if (action == u"renderError") {
        owner.raise(
            MarkdownChatRenderEvent::error(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed)));
    } else {
        raiseAction(owner, payload, MarkdownRenderAction::custom(action, payload));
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
