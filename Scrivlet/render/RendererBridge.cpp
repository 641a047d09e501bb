#include "RendererBridge.h"

#include "MarkdownRenderViewController.h"
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownInteractionRules.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcBridge, "scrivlet.bridge")

using Reason = MarkdownRenderError::Reason;

using MarkdownPageBridging::jsonText;
using MarkdownPageBridging::mainFrameScript;
using MarkdownPageBridging::stringValue;

} // namespace

RendererBridge::RendererBridge(MarkdownRenderViewController *owner)
    : m_owner(owner)
{
}

void RendererBridge::install(MarkdownWebPage &page, ScriptMessageChannel &channel)
{
    m_page = &page;
    m_channel = &channel;
    const MarkdownRenderOptions &options = m_owner->options();
    page.scripts().insert(configurationScript(options));
    page.scripts().insert(eventScript(options.interaction));
    channel.setReceiver(
        [this](const QString &handlerName, const QJsonValue &body) { handleMessage(handlerName, body); });
    // Queued: recovery replaces the page, which cannot happen inside the
    // page's own signal. A report that comes round after its page was
    // replaced is dropped.
    connect(
        &page, &QWebEnginePage::renderProcessTerminated, this,
        [this, terminated = QPointer<MarkdownWebPage>(&page)] {
            if (m_owner && terminated && terminated == m_page)
                m_owner->recoverFromTermination();
        },
        Qt::QueuedConnection);
    connect(&page, &QWebEnginePage::loadingChanged, this, &RendererBridge::loadingChanged);
    connect(&page, &MarkdownWebPage::navigationBlocked, this, [this](const QString &url, const QString &scheme) {
        if (m_owner)
            m_owner->raise(MarkdownRenderEvent::action(MarkdownRenderAction::linkBlocked(url, scheme)));
    });
}

void RendererBridge::detach()
{
    if (m_channel)
        m_channel->setReceiver({});
    if (m_page)
        m_page->disconnect(this);
    m_owner = nullptr;
}

QWebEngineScript RendererBridge::configurationScript(const MarkdownRenderOptions &options)
{
    return mainFrameScript(QStringLiteral("scrivlet-configuration"), configurationScriptSource(options),
                           QWebEngineScript::DocumentCreation);
}

QWebEngineScript RendererBridge::eventScript(const MarkdownInteractionOptions &interaction)
{
    return mainFrameScript(QStringLiteral("scrivlet-events"), eventScriptSource(interaction),
                           QWebEngineScript::DocumentReady);
}

QString RendererBridge::configurationScriptSource(const MarkdownRenderOptions &options)
{
    QString configuration = jsonText(MarkdownPageConfiguration::pageConfiguration(options));
    if (configuration.isEmpty())
        configuration = QStringLiteral("{}");
    return QStringLiteral("window.MarkdownWebViewConfig = ") + configuration + QLatin1Char(';')
        + MarkdownPageBridging::interactionMarkSource();
}

QString RendererBridge::eventScriptSource(const MarkdownInteractionOptions &interaction)
{
    // The policies are tested here so that a disabled click posts nothing;
    // the host tests them again on arrival.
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
  document.addEventListener('click', function (event) {
    var target = elementOf(event.target);
    if (!target) return;
    var extension = target.closest('[data-md-action]');
    if (extension) {
      post('extensionTap', {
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
      post('imageTap', { src: attribute(image, 'src'), alt: attribute(image, 'alt') });
      return;
    }
    var link = target.closest('a[href]');
    if (link) {
      event.preventDefault();
      if (LINKS === 'disabled') return;
      var href = typeof link.href === 'string' && link.href ? link.href : attribute(link, 'href');
      post('linkTap', { href: href, text: link.textContent || '' });
    }
  }, true);
  document.addEventListener('change', function (event) {
    var input = event.target;
    if (!(input instanceof HTMLInputElement) || input.type !== 'checkbox') return;
    var item = input.closest('li');
    post('taskToggle', { checked: input.checked === true, text: item ? (item.textContent || '') : '' });
  }, true);
})();
)")
        .arg(jsonText(interaction.links.rawValue()), jsonText(interaction.images.rawValue()),
             jsonText(MarkdownRenderKit::bridgeVersion()));
}

RendererBridge::Message RendererBridge::parseMessage(const QString &handlerName, const QJsonValue &body)
{
    auto [action, payload] = MarkdownPageBridging::parseMessage(handlerName, body);
    return {std::move(action), std::move(payload)};
}

MarkdownRenderError RendererBridge::errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason)
{
    return MarkdownPageBridging::errorFromPayload(payload, reason);
}

double RendererBridge::numberValue(const QJsonValue &value) { return MarkdownPageBridging::numberValue(value); }

void RendererBridge::handleMessage(const QString &handlerName, const QJsonValue &body)
{
    if (!m_owner)
        return;
    dispatch(*m_owner, parseMessage(handlerName, body));
}

void RendererBridge::dispatch(MarkdownRenderViewController &owner, const Message &message)
{
    const QString &action = message.action;
    const QJsonObject &payload = message.payload;
    if (action == u"pageReady") {
        owner.markReady();
    } else if (action == u"renderComplete") {
        const QJsonValue success = payload.value(QStringLiteral("success"));
        if (success.isBool() && !success.toBool()) {
            owner.raise(MarkdownRenderEvent::error(errorFromPayload(payload, Reason::renderFailed)));
            return;
        }
        const double height = numberValue(payload.value(QStringLiteral("height")));
        owner.noteRenderedHeight(height);
        owner.raise(MarkdownRenderEvent::rendered(height));
    } else if (action == u"contentHeight" || action == u"contentHeightChanged") {
        owner.reportHeight(numberValue(payload.value(QStringLiteral("height"))), owner.isStreaming());
    } else if (action == u"copyMarkdownText") {
        copyMarkdownText(owner, payload);
    } else if (action == u"linkTap") {
        linkTap(owner, payload);
    } else if (action == u"imageTap") {
        imageTap(owner, payload);
    } else if (action == u"taskToggle") {
        const QJsonValue checked = payload.value(QStringLiteral("checked"));
        owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::taskToggled(
            checked.isBool() && checked.toBool(), stringValue(payload, QStringLiteral("text")))));
    } else if (action == u"extensionTap") {
        owner.raise(MarkdownRenderEvent::action(
            MarkdownRenderAction::extensionTapped(stringValue(payload, QStringLiteral("name")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("action")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("value")))));
    } else if (action == u"renderError") {
        owner.raise(MarkdownRenderEvent::error(errorFromPayload(payload, Reason::renderFailed)));
    } else {
        owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::custom(action, payload)));
    }
}

void RendererBridge::linkTap(MarkdownRenderViewController &owner, const QJsonObject &payload)
{
    const auto decided = MarkdownPageBridging::answerLinkTap(owner.options().interaction, payload,
                                                             [&owner](const QUrl &url) { return owner.openLink(url); });
    if (decided)
        owner.raise(MarkdownRenderEvent::action(*decided));
}

void RendererBridge::imageTap(MarkdownRenderViewController &owner, const QJsonObject &payload)
{
    const auto decided = MarkdownInteractionRules::imageTap(owner.options().interaction, payload);
    if (!decided)
        return;
    if (const auto *presented = decided->as<MarkdownRenderAction::DidPresentImage>())
        MarkdownImagePreviewWindow::open(presented->url, owner.options().colorScheme, owner.window());
    owner.raise(MarkdownRenderEvent::action(*decided));
}

void RendererBridge::copyMarkdownText(MarkdownRenderViewController &owner, const QJsonObject &payload)
{
    const QJsonValue dict = payload.value(QStringLiteral("dict"));
    const QJsonObject source = dict.isObject() ? dict.toObject() : payload;
    const QString text = stringValue(source, QStringLiteral("text")).value_or(QString());
    const std::optional<QString> language = stringValue(source, QStringLiteral("language"));
    const QJsonValue success = payload.value(QStringLiteral("success"));
    if (success.isBool() && !success.toBool()) {
        const MarkdownRenderError error = errorFromPayload(payload, Reason::copyFailed);
        QPointer<MarkdownRenderViewController> alive(&owner);
        owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::codeCopyFailed(text, language, error)));
        if (alive)
            owner.raise(MarkdownRenderEvent::error(error));
        return;
    }
    owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::codeCopied(text, language)));
}

void RendererBridge::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!m_owner)
        return;
    if (const auto failure = MarkdownPageBridging::loadFailure(info)) {
        qCWarning(lcBridge) << "a page load failed:" << failure->underlyingCode().value_or(QString());
        m_owner->raise(MarkdownRenderEvent::error(*failure));
    }
}

} // namespace Scrivlet
