#include "MarkdownRenderViewController.h"

#include "RendererBridge.h"
#include <Scrivlet/core/MarkdownJSON.h>
#include <Scrivlet/options/MarkdownWebViewFactory.h>
#include <Scrivlet/web/MarkdownLinkOpener.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownPageHost.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcController, "scrivlet.controller")

using Reason = MarkdownRenderError::Reason;

MarkdownRenderError repeatedTermination()
{
    return MarkdownRenderError(Reason::webContentProcessTerminated,
                               QStringLiteral("The web content process was terminated repeatedly; the renderer has "
                                              "stopped. Reload to try again."),
                               std::nullopt);
}

} // namespace

MarkdownRenderViewController::MarkdownRenderViewController(MarkdownRenderOptions options,
                                                           std::optional<QString> initialMarkdown, QWidget *parent)
    : MarkdownRenderViewController(std::move(options), std::move(initialMarkdown), MarkdownRenderPackages::standard(),
                                   parent)
{
}

MarkdownRenderViewController::MarkdownRenderViewController(MarkdownRenderOptions options,
                                                           std::optional<QString> initialMarkdown,
                                                           MarkdownRenderPackages packages, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_initialMarkdown(std::move(initialMarkdown))
    , m_packages(std::move(packages))
    , m_linkOpener(&MarkdownLinkOpener::open)
    , m_host(lcController)
{
    m_webView = makeWebView(m_options, m_packages, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    setFocusProxy(m_webView);

    m_channel = std::make_unique<ScriptMessageChannel>();
    m_bridge = std::make_unique<RendererBridge>(this);
    connect(m_webView, &MarkdownWebView::renderPageRefused, this, [this] { m_bridge->notePageRefused(); });
    m_host.setUp(
        *m_webView, *m_channel, *m_bridge,
        [this](MarkdownWebPage &page, ScriptMessageChannel &channel) { m_bridge->install(page, channel); },
        [this](const MarkdownRenderError &error) { raise(MarkdownRenderEvent::error(error)); },
        [this](double height) { raise(MarkdownRenderEvent::heightChanged(height)); });

    if (m_initialMarkdown)
        render(*m_initialMarkdown);
    QMetaObject::invokeMethod(this, &MarkdownRenderViewController::loadFirstPage, Qt::QueuedConnection);
}

MarkdownRenderViewController::~MarkdownRenderViewController()
{
    // Whatever the page still answers while it goes is for a page that is
    // no longer ours.
    m_host.tearDown();
    m_bridge->detach();
    delete m_webView;
    m_webView = nullptr;
}

MarkdownWebView *MarkdownRenderViewController::makeWebView(const MarkdownRenderOptions &options,
                                                           MarkdownRenderPackages packages, QWidget *parent)
{
    return MarkdownWebViewFactory::make(options, std::move(packages), parent);
}

void MarkdownRenderViewController::setLinkOpener(LinkOpener opener)
{
    m_linkOpener = opener ? std::move(opener) : LinkOpener(&MarkdownLinkOpener::open);
}

void MarkdownRenderViewController::render(const QString &markdown)
{
    enqueue({PendingCommand::Kind::render, markdown});
}

void MarkdownRenderViewController::renderStream(const QString &markdownSoFar)
{
    enqueue({PendingCommand::Kind::renderStream, markdownSoFar});
}

void MarkdownRenderViewController::appendChunk(const QString &chunk, bool isFinal)
{
    enqueue({PendingCommand::Kind::appendChunk, chunk, isFinal});
}

void MarkdownRenderViewController::startStreaming() { enqueue({PendingCommand::Kind::startStreaming, {}}); }

void MarkdownRenderViewController::finishStreaming() { enqueue({PendingCommand::Kind::finishStreaming, {}}); }

void MarkdownRenderViewController::clear() { enqueue({PendingCommand::Kind::clear, {}}); }

void MarkdownRenderViewController::reload()
{
    m_pendingCommands.clear();
    loadPage();
}

void MarkdownRenderViewController::contentHeight(std::function<void(double height)> done) const
{
    MarkdownPageBridging::askContentHeight(*m_webView->page(), QStringLiteral("window.getContentHeight()"),
                                           const_cast<MarkdownRenderViewController *>(this), std::move(done));
}

void MarkdownRenderViewController::contentSizeCategoryDidChange() { applyFontSize(); }

void MarkdownRenderViewController::enqueue(PendingCommand command)
{
    switch (command.kind) {
    case PendingCommand::Kind::render:
    case PendingCommand::Kind::renderStream:
        m_contentBuffer = command.text;
        break;
    case PendingCommand::Kind::appendChunk:
        m_contentBuffer += command.text;
        break;
    case PendingCommand::Kind::startStreaming:
    case PendingCommand::Kind::clear:
        m_contentBuffer.clear();
        break;
    case PendingCommand::Kind::finishStreaming:
        break;
    }
    if (m_rendererReady && !m_replaying)
        perform(command);
    else
        m_pendingCommands.append(std::move(command));
}

void MarkdownRenderViewController::perform(const PendingCommand &command)
{
    const QString appendChunk = QStringLiteral("window.appendMarkdownChunk");
    const auto isLast = [](bool value) { return QJsonObject{{QStringLiteral("isLast"), value}}; };
    switch (command.kind) {
    case PendingCommand::Kind::render:
        m_streaming = false;
        callPage(QStringLiteral("window.renderMarkdown"), {command.text});
        break;
    case PendingCommand::Kind::renderStream:
        m_streaming = true;
        callPage(QStringLiteral("window.renderMarkdownStream"), {command.text});
        break;
    case PendingCommand::Kind::appendChunk:
        m_streaming = !command.isFinal;
        callPage(appendChunk, {command.text, isLast(command.isFinal)});
        break;
    case PendingCommand::Kind::startStreaming:
        m_streaming = true;
        evaluate(QStringLiteral("window.clearContent()"));
        break;
    case PendingCommand::Kind::finishStreaming:
        callPage(appendChunk, {QString(), isLast(true)});
        m_streaming = false;
        break;
    case PendingCommand::Kind::clear:
        m_streaming = false;
        evaluate(QStringLiteral("window.clearContent()"));
        break;
    }
}

void MarkdownRenderViewController::callPage(const QString &function, const QJsonArray &arguments)
{
    const std::optional<QString> call = MarkdownJSON::call(function, arguments);
    if (!call) {
        raise(MarkdownRenderEvent::error(MarkdownRenderError::serializationFailure()));
        return;
    }
    evaluate(*call);
}

void MarkdownRenderViewController::evaluate(const QString &expression) { m_host.evaluate(expression); }

void MarkdownRenderViewController::loadFirstPage()
{
    if (!m_pageRequested)
        loadPage();
}

void MarkdownRenderViewController::loadPage()
{
    m_pageRequested = true;
    // A load this one overtakes may have failed without its report. A host
    // that reloads from that report has started the load itself.
    QPointer<MarkdownRenderViewController> self(this);
    const quint64 before = m_host.generation();
    m_bridge->reportUnfinishedFailure();
    if (!self || m_host.generation() != before)
        return;
    const quint64 generation = m_host.beginLoad();
    setRendererReady(false);
    m_host.loadRenderPage(m_packages, [this, generation](MarkdownWebPage &page) { m_bridge->prepareLoad(page, generation); });
}

void MarkdownRenderViewController::setRendererReady(bool ready)
{
    m_rendererReady = ready;
    m_replaying = false;
    m_webView->markdownPage()->setRendererReady(ready);
}

void MarkdownRenderViewController::markReady()
{
    setRendererReady(true);
    if (m_options.respectsDynamicType)
        applyFontSize();
    QPointer<MarkdownRenderViewController> self(this);
    const quint64 generation = m_host.generation();
    m_replaying = true;
    raise(MarkdownRenderEvent::ready());
    // Commands given meanwhile, from the ready handler or any other, have
    // joined the end of the queue, so they follow what was already waiting.
    while (self && generation == m_host.generation() && m_rendererReady && !m_pendingCommands.isEmpty())
        perform(m_pendingCommands.takeFirst());
    if (self && generation == m_host.generation())
        m_replaying = false;
}

void MarkdownRenderViewController::applyFontSize()
{
    if (m_rendererReady)
        m_host.applyFontSize(m_options.baseFontSize);
}

void MarkdownRenderViewController::recoverFromTermination()
{
    setRendererReady(false);
    m_pendingCommands.clear();
    if (!m_contentBuffer.isEmpty())
        m_pendingCommands.append({PendingCommand::Kind::render, m_contentBuffer});
    m_host.recover(MarkdownRenderError::webContentTermination(), repeatedTermination(), [this] { loadPage(); });
}

void MarkdownRenderViewController::reportHeight(double height, bool isStreaming)
{
    m_host.reportHeight(height, isStreaming, m_options.heightChangeDebounceInterval);
}

void MarkdownRenderViewController::noteRenderedHeight(double height) { m_host.noteRenderedHeight(height); }

void MarkdownRenderViewController::raise(const MarkdownRenderEvent &event)
{
    if (!m_onEvent)
        return;
    // A copy, so that a handler may replace itself while it runs.
    const EventHandler handler = m_onEvent;
    handler(event);
}

bool MarkdownRenderViewController::openLink(const QUrl &url) const { return m_linkOpener(url); }

} // namespace Scrivlet
