#include "RendererBridge.h"

#include "MarkdownRenderViewController.h"
#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownInteractionRules.h>
#include <Scrivlet/web/MarkdownLinkOpener.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcBridge, "scrivlet.bridge")

using Reason = MarkdownRenderError::Reason;

QString jsonText(const QJsonValue &value)
{
    // A lone value cannot be a JSON document; inside an array it can, and the
    // brackets come off again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    if (array.size() < 2 || !array.startsWith('[') || !array.endsWith(']'))
        return {};
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QString> stringValue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QWebEngineScript mainFrameScript(const QString &name, const QString &source, QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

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
    return QStringLiteral("window.MarkdownWebViewConfig = ") + configuration + QStringLiteral(R"(;
(function () {
  var config = window.MarkdownWebViewConfig;
  var interaction = (config && config.interaction) || {};
  function mark(root) {
    if (interaction.links === 'disabled') root.setAttribute('data-md-links', 'disabled');
    if (interaction.images === 'disabled') root.setAttribute('data-md-images', 'disabled');
    if (interaction.codeCopy === false) root.setAttribute('data-md-code-copy', 'disabled');
  }
  if (document.documentElement) {
    mark(document.documentElement);
    return;
  }
  // The engine runs this before the parser has made the root element; it
  // is marked as soon as it is there, before any script of the page runs.
  var observer = new MutationObserver(function () {
    if (!document.documentElement) return;
    observer.disconnect();
    mark(document.documentElement);
  });
  observer.observe(document, { childList: true });
})();
)");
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
    const QJsonObject object = body.toObject();
    const QJsonValue action = object.value(QStringLiteral("action"));
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    return {action.isString() ? action.toString() : handlerName, payload.isObject() ? payload.toObject() : object};
}

MarkdownRenderError RendererBridge::errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason)
{
    QString message
        = stringValue(payload, QStringLiteral("error"))
              .value_or(
                  stringValue(payload, QStringLiteral("message")).value_or(MarkdownRenderError::pageFailureMessage()));
    return MarkdownRenderError(reason, std::move(message), std::nullopt);
}

double RendererBridge::numberValue(const QJsonValue &value) { return value.isDouble() ? value.toDouble() : 0; }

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
    const MarkdownInteractionOptions &interaction = owner.options().interaction;
    if (interaction.links != MarkdownInteractionPolicy::automatic) {
        if (const auto decided = MarkdownInteractionRules::linkTap(interaction, payload))
            owner.raise(MarkdownRenderEvent::action(*decided));
        return;
    }
    // The rules decide as if the host handled links; the opening itself goes
    // through the controller's opener, which a host (or a test) may replace.
    // Whatever schemes a host allowed, an opener is only ever handed web and
    // mail links: a replaced one cannot be trusted to check them itself.
    MarkdownInteractionOptions reporting = interaction;
    reporting.links = MarkdownInteractionPolicy::handledByHost;
    auto decided = MarkdownInteractionRules::linkTap(reporting, payload);
    if (!decided)
        return;
    if (const auto *tapped = decided->as<MarkdownRenderAction::LinkTapped>()) {
        const QUrl url = tapped->url;
        if (MarkdownLinkOpener::accepts(url) && owner.openLink(url)) {
            decided = MarkdownRenderAction::didOpenLink(url);
        } else {
            const QString href = payload.value(QStringLiteral("href")).toString();
            decided = MarkdownRenderAction::linkBlocked(href, MarkdownInteractionRules::writtenScheme(href));
        }
    }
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
    // A stopped load (one replaced by the next, or a navigation the page
    // refused) is no failure. Nor is a load that failed without any error:
    // that is how the engine ends a load whose render process died, which
    // is reported, and recovered from, on its own.
    if (!m_owner || info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
        return;
    const char *domain = QMetaEnum::fromType<QWebEngineLoadingInfo::ErrorDomain>().valueToKey(info.errorDomain());
    const MarkdownPlatformError failure(QStringLiteral("QtWebEngine.")
                                            + QString::fromLatin1(domain ? domain : "UnknownErrorDomain"),
                                        info.errorCode(), info.errorString());
    qCWarning(lcBridge) << "a page load failed:" << failure.domain() << failure.code();
    m_owner->raise(MarkdownRenderEvent::error(makeRenderError(failure, Reason::webViewLoadFailed)));
}

} // namespace Scrivlet
