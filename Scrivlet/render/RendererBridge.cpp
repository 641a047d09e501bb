#include "RendererBridge.h"

#include "MarkdownRenderViewController.h"
#include <Scrivlet/core/MarkdownPlatformError.h>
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

Q_LOGGING_CATEGORY(lcBridge, "scrivlet.bridge")

using Reason = MarkdownRenderError::Reason;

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
        ScriptMessageChannel::LoadReceiver([this](const QString &handlerName, const QJsonValue &body,
                                                  const QJsonValue &load) { handleMessage(handlerName, body, load); }));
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

void RendererBridge::prepareLoad(MarkdownWebPage &page, quint64 generation)
{
    const QWebEngineScript script = configurationScript(m_owner->options(), generation);
    for (const QWebEngineScript &old : page.scripts().find(script.name()))
        page.scripts().remove(old);
    page.scripts().insert(script);
}

void RendererBridge::detach()
{
    if (m_channel)
        m_channel->setReceiver(ScriptMessageChannel::LoadReceiver());
    if (m_page)
        m_page->disconnect(this);
    m_owner = nullptr;
}

QWebEngineScript RendererBridge::configurationScript(const MarkdownRenderOptions &options, quint64 generation)
{
    return MarkdownHostScript::make(QStringLiteral("scrivlet-configuration"),
                                    configurationScriptSource(options, generation), QWebEngineScript::DocumentCreation);
}

QWebEngineScript RendererBridge::eventScript(const MarkdownInteractionOptions &interaction)
{
    return MarkdownHostScript::make(QStringLiteral("scrivlet-events"), eventScriptSource(interaction),
                                    QWebEngineScript::DocumentReady);
}

QString RendererBridge::configurationScriptSource(const MarkdownRenderOptions &options, quint64 generation)
{
    QJsonObject configuration = MarkdownPageConfiguration::pageConfiguration(options);
    configuration.insert(QStringLiteral("load"), double(generation));
    return MarkdownHostScript::source(QStringLiteral("configuration.js"), configuration);
}

QString RendererBridge::eventScriptSource(const MarkdownInteractionOptions &interaction)
{
    return MarkdownHostScript::source(QStringLiteral("events.js"),
                                      QJsonObject{
                                          {QStringLiteral("links"), interaction.links.rawValue()},
                                          {QStringLiteral("images"), interaction.images.rawValue()},
                                          {QStringLiteral("version"), MarkdownScriptMessage::envelopeVersion()},
                                          {QStringLiteral("envelope"), MarkdownScriptMessage::envelopeHandler()},
                                      });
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

void RendererBridge::handleMessage(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)
{
    if (!m_owner)
        return;
    if (load.isDouble() && load.toDouble() != double(m_owner->pageGeneration())) {
        qCDebug(lcBridge) << "dropped a message of an earlier document";
        return;
    }
    dispatch(*m_owner, parseMessage(handlerName, body));
}

void RendererBridge::dispatch(MarkdownRenderViewController &owner, const Message &message)
{
    using Kind = MarkdownScriptMessage::Kind;
    const QJsonObject &payload = message.payload;
    const std::optional<Kind> kind = MarkdownScriptMessage::kindNamed(message.action);
    if (!kind) {
        owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::custom(message.action, payload)));
        return;
    }
    switch (*kind) {
    case Kind::pageReady:
        owner.markReady();
        break;
    case Kind::renderComplete: {
        const QJsonValue success = payload.value(QStringLiteral("success"));
        if (success.isBool() && !success.toBool()) {
            owner.raise(MarkdownRenderEvent::error(errorFromPayload(payload, Reason::renderFailed)));
            return;
        }
        const double height = numberValue(payload.value(QStringLiteral("height")));
        owner.noteRenderedHeight(height);
        owner.raise(MarkdownRenderEvent::rendered(height));
        break;
    }
    case Kind::contentHeight:
    case Kind::contentHeightChanged:
        owner.reportHeight(numberValue(payload.value(QStringLiteral("height"))), owner.isStreaming());
        break;
    case Kind::copyMarkdownText:
        copyMarkdownText(owner, payload);
        break;
    case Kind::linkTap:
        linkTap(owner, payload);
        break;
    case Kind::imageTap:
        imageTap(owner, payload);
        break;
    case Kind::taskToggle: {
        const QJsonValue checked = payload.value(QStringLiteral("checked"));
        owner.raise(MarkdownRenderEvent::action(MarkdownRenderAction::taskToggled(
            checked.isBool() && checked.toBool(), stringValue(payload, QStringLiteral("text")))));
        break;
    }
    case Kind::extensionTap:
        owner.raise(MarkdownRenderEvent::action(
            MarkdownRenderAction::extensionTapped(stringValue(payload, QStringLiteral("name")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("action")).value_or(QString()),
                                                  stringValue(payload, QStringLiteral("value")))));
        break;
    case Kind::renderError:
        owner.raise(MarkdownRenderEvent::error(errorFromPayload(payload, Reason::renderFailed)));
        break;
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

void RendererBridge::reportUnfinishedFailure()
{
    if (!m_pageRefused || !m_owner)
        return;
    m_pageRefused = false;
    // What the engine reports for a page its scheme handler did not find.
    const MarkdownPlatformError failure(QStringLiteral("QtWebEngine.InternalErrorDomain"), -6,
                                        QStringLiteral("net::ERR_FILE_NOT_FOUND"));
    qCWarning(lcBridge) << "a page load failed before the next one overtook it";
    m_owner->raise(MarkdownRenderEvent::error(makeRenderError(failure, Reason::webViewLoadFailed)));
}

void RendererBridge::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        m_pageRefused = false;
    if (!m_owner)
        return;
    if (const auto failure = MarkdownPageBridging::loadFailure(info)) {
        qCWarning(lcBridge) << "a page load failed:" << failure->underlyingCode().value_or(QString());
        m_owner->raise(MarkdownRenderEvent::error(*failure));
    }
}

} // namespace Scrivlet
