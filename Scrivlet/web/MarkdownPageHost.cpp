/*
 * Keeps a view supplied with a page that can still be navigated, and passes what comes back from
 * it to two sinks. setUp() has to run first: the loading and calling methods use the view, channel
 * and bridge it stores as plain pointers, which must outlive that use. Loads take their page from
 * livePage(), which replaces one that died, while answers are matched against the generation noted
 * when they were asked for. Heights go through a limiter that decides, and a timer that does the
 * waiting.
 */
#include "MarkdownPageHost.h"

#include "MarkdownPageBridging.h"
#include "MarkdownWebPage.h"
#include "MarkdownWebView.h"
#include "ScriptMessageChannel.h"
#include <Scrivlet/style/MarkdownCSS.h>

#include <QLoggingCategory>
#include <QPointer>

#include <cmath>

namespace Scrivlet {

MarkdownPageHost::MarkdownPageHost(Category category, QObject *parent)
    : QObject(parent)
    , m_category(category)
{
    // One armed wait gives one call of firePendingHeight(). A coarse timer may fire a little
    // early, when the limiter's interval is not yet over.
    m_heightTimer.setSingleShot(true);
    m_heightTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_heightTimer, &QTimer::timeout, this, &MarkdownPageHost::firePendingHeight);
}

MarkdownPageHost::~MarkdownPageHost() = default;

void MarkdownPageHost::setUp(MarkdownWebView &view, ScriptMessageChannel &channel, const QObject &bridge,
                             Install install, ErrorSink onError, HeightSink onHeightChanged)
{
    m_view = &view;
    m_channel = &channel;
    m_bridge = &bridge;
    m_install = std::move(install);
    m_onError = std::move(onError);
    m_onHeightChanged = std::move(onHeightChanged);
    // Last, because attach() already uses the stored channel and install function.
    attach(*view.markdownPage());
}

void MarkdownPageHost::tearDown()
{
    // With the timer stopped and the sinks empty, the checks before each sink call turn late
    // heights and failures into nothing.
    m_heightTimer.stop();
    m_onError = {};
    m_onHeightChanged = {};
    dropAnswers();
}

MarkdownWebPage &MarkdownPageHost::livePage()
{
    // The dead flag goes by reference, so the replacement clears it. Both this host and the bridge
    // listen to the page, so both are cut from the old one, and attach() connects them to the new
    // one.
    return MarkdownPageBridging::livePage(*m_view, m_pageDied, {this, m_bridge},
                                          [this](MarkdownWebPage &page) { attach(page); });
}

void MarkdownPageHost::attach(MarkdownWebPage &page)
{
    m_channel->attach(page);
    m_install(page, *m_channel);
    // Noted at once, before the bridge's report of it comes round: from now
    // on every load, whoever asks for it, goes to a fresh page.
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, [this] { m_pageDied = true; });
}

void MarkdownPageHost::loadRenderPage(const MarkdownRenderPackages &packages,
                                      const std::function<void(MarkdownWebPage &page)> &prepare)
{
    // Noted before the sink runs: if the sink starts another load or tears the host down, the
    // number has moved on and the fallback page is not laid over what came after.
    const quint64 generation = m_generation;
    MarkdownWebPage &page = livePage();
    if (const auto error = MarkdownPageBridging::renderPageFailure(packages)) {
        qCWarning(m_category).noquote() << "the render page cannot be produced:" << error->description();
        QPointer<MarkdownPageHost> self(this);
        if (m_onError)
            m_onError(*error);
        if (self && generation == m_generation)
            page.showFallbackPage(error->message());
        return;
    }
    if (prepare)
        prepare(page);
    page.loadRenderPage();
}

void MarkdownPageHost::evaluate(const QString &expression)
{
    // An expression sent in generation 4 whose answer arrives after beginLoad() made it 5 is
    // dropped without a report.
    const quint64 generation = m_generation;
    MarkdownPageBridging::evaluateGuarded(
        *m_view->page(), expression, this, [this, generation] { return generation == m_generation; },
        [this](const MarkdownRenderError &failure) {
            if (m_onError)
                m_onError(failure);
        });
}

void MarkdownPageHost::recover(const MarkdownRenderError &termination, const MarkdownRenderError &repeated,
                               const std::function<void()> &reload)
{
    // A page that kills its render process every time would otherwise be
    // loaded for ever.
    const bool givesUp = !m_recoveries.noteTermination(HeightChangeLimiter::uptime());
    const MarkdownRenderError &error = givesUp ? repeated : termination;
    qCWarning(m_category).noquote() << error.description();
    QPointer<MarkdownPageHost> self(this);
    const quint64 generation = m_generation;
    if (m_onError)
        m_onError(error);
    // The pointer is tested first, since m_generation is gone with the host. A changed generation
    // means the sink already began a load or tore down, and a reload here would come on top of
    // that.
    if (!self || generation != m_generation)
        return;
    if (givesUp) {
        // What was asked of the dead page must not be reported once the fallback page stands.
        dropAnswers();
        livePage().showFallbackPage(error.message());
    } else {
        reload();
    }
}

void MarkdownPageHost::applyFontSize(double baseFontSize)
{
    const QString size = MarkdownCSS::px(MarkdownCSS::roundedToTenth(baseFontSize));
    // The test in front lets a page without the renderer, such as the fallback page, ignore the
    // call instead of throwing.
    m_view->page()->runJavaScript(QStringLiteral("window.MarkdownRender && window.MarkdownRender.setFontSize('") + size
                                  + QStringLiteral("')"));
}

void MarkdownPageHost::reportHeight(double height, bool isStreaming, double debounceInterval)
{
    const HeightChangeLimiter::Step step
        = m_heightLimiter.report(height, isStreaming, debounceInterval, HeightChangeLimiter::uptime());
    // Seconds become whole milliseconds, rounded up so the timer is not early: 0.0504 s starts it
    // with 51 ms. With no new wait, a running timer is kept only while the limiter still counts on
    // it.
    if (step.armTimerAfter)
        m_heightTimer.start(int(std::ceil(*step.armTimerAfter * 1000)));
    else if (!m_heightLimiter.isTimerArmed())
        m_heightTimer.stop();
    // The sink comes last, as it may delete this host.
    if (step.pass && m_onHeightChanged)
        m_onHeightChanged(*step.pass);
}

void MarkdownPageHost::firePendingHeight()
{
    if (const auto height = m_heightLimiter.fire(HeightChangeLimiter::uptime()); height && m_onHeightChanged)
        m_onHeightChanged(*height);
}

void MarkdownPageHost::noteRenderedHeight(double height)
{
    m_heightLimiter.noteRendered(height, HeightChangeLimiter::uptime());
    m_heightTimer.stop();
}

} // namespace Scrivlet
