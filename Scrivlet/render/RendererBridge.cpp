#include "RendererBridge.h"

#include "MarkdownRenderViewController.h"
#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>
#include <Scrivlet/web/MarkdownHostScript.h>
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

} // namespace

RendererBridge::RendererBridge(MarkdownRenderViewController *owner)
    : MarkdownPageBridge(lcBridge)
    , m_owner(owner)
{
}

void RendererBridge::install(MarkdownWebPage &page, ScriptMessageChannel &channel)
{
    const MarkdownRenderOptions &options = m_owner->options();
    page.scripts().insert(configurationScript(options));
    page.scripts().insert(eventScript(options.interaction));
    listen(page, channel);
}

void RendererBridge::prepareLoad(MarkdownWebPage &page, quint64 generation)
{
    const QWebEngineScript script = configurationScript(m_owner->options(), generation);
    for (const QWebEngineScript &old : page.scripts().find(script.name()))
        page.scripts().remove(old);
    page.scripts().insert(script);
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

void RendererBridge::handleMessage(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)
{
    if (!m_owner)
        return;
    if (load.isDouble() && load.toDouble() != double(m_owner->pageGeneration())) {
        qCDebug(lcBridge) << "dropped a message of an earlier document";
        return;
    }
    const auto message = MarkdownPageBridging::parseMessage(handlerName, body);
    dispatch(message.action, message.payload);
}

void RendererBridge::receive(const QString &handlerName, const QJsonValue &body, const QJsonValue &load)
{
    handleMessage(handlerName, body, load);
}

void RendererBridge::pageTerminated() { m_owner->recoverFromTermination(); }

void RendererBridge::pageReady() { m_owner->markReady(); }

void RendererBridge::pageRendered(double height)
{
    m_owner->noteRenderedHeight(height);
    m_owner->raise(MarkdownRenderEvent::rendered(height));
}

void RendererBridge::pageReportedHeight(double height) { m_owner->reportHeight(height, m_owner->isStreaming()); }

void RendererBridge::pageFailed(const MarkdownRenderError &error) { m_owner->raise(MarkdownRenderEvent::error(error)); }

void RendererBridge::pageActed(const QJsonObject &source, const MarkdownRenderAction &action)
{
    Q_UNUSED(source)
    m_owner->raise(MarkdownRenderEvent::action(action));
}

bool RendererBridge::openLink(const QUrl &url) { return m_owner->openLink(url); }

void RendererBridge::presentImage(const QUrl &url)
{
    MarkdownImagePreviewWindow::open(url, m_owner->options().colorScheme, m_owner->window());
}

const MarkdownInteractionOptions &RendererBridge::interaction() const { return m_owner->options().interaction; }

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
}

} // namespace Scrivlet
