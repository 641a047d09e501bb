#include "RenderedMarkdown.h"

#include "ReadyRenderView.h"

#include <PellarX/components/SkeletonLines.h>

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <algorithm>
#include <cmath>

namespace PellarX {

namespace {

// The tile is this many visible heights tall, and moves when the visible
// part comes within half a visible height of its edge.
constexpr int tileScreens = 3;
// Without an enclosing scroll area the tile is at most this tall.
constexpr int standaloneTile = 4000;
constexpr int autoScrollInterval = 30;
// A kept place is looked for again at this interval until it has not moved
// in so many looks, and at most so many times.
constexpr int placeLookInterval = 200;
constexpr int placeStillRounds = 3;
constexpr int placeLooks = 100;

} // namespace

RenderedMarkdown::RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options, QWidget *parent)
    : RenderedMarkdown(markdown, std::move(options), Scrivlet::MarkdownRenderPackages::standard(), parent)
{
}

RenderedMarkdown::RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                                   Scrivlet::MarkdownRenderPackages packages, QWidget *parent)
    : QWidget(parent)
    , m_view(nullptr)
    , m_skeleton(new SkeletonLines(skeletonLineCount, this))
{
    makeView(markdown, std::move(options), std::move(packages));
}

RenderedMarkdown::RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                                   const QString &readyKey, QWidget *parent)
    : QWidget(parent)
    , m_view(nullptr)
    , m_skeleton(new SkeletonLines(skeletonLineCount, this))
    , m_readyKey(readyKey)
{
    ReadyRenderView &ready = ReadyRenderView::shared();
    if (Scrivlet::MarkdownRenderView *view = ready.take(readyKey)) {
        adopt(view, markdown);
        return;
    }
    ready.noteInUse();
    makeView(markdown, std::move(options), Scrivlet::MarkdownRenderPackages::standard());
}

void RenderedMarkdown::makeView(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                                Scrivlet::MarkdownRenderPackages packages)
{
    QPointer<RenderedMarkdown> self(this);
    setUp(new Scrivlet::MarkdownRenderView(
        markdown, std::move(options),
        [self](const Scrivlet::MarkdownRenderEvent &event) {
            if (self)
                self->handle(event);
        },
        std::move(packages), this));
}

void RenderedMarkdown::setUp(Scrivlet::MarkdownRenderView *view)
{
    m_view = view;
    setObjectName(QStringLiteral("renderedMarkdown"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_view->setObjectName(QStringLiteral("renderedMarkdown.view"));
    // The page is scrolled only by this widget; its own bars would show at
    // the tile's edge.
    m_view->controller()->webView()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_view->setGeometry(0, 0, 1, 1);
    m_skeleton->raise();
    setFocusProxy(m_view);
    setFixedHeight(m_skeleton->height());

    m_autoScroll.setInterval(autoScrollInterval);
    connect(&m_autoScroll, &QTimer::timeout, this, &RenderedMarkdown::autoScrollStep);
    m_placeTimer.setSingleShot(true);
    m_placeTimer.setInterval(placeLookInterval);
    connect(&m_placeTimer, &QTimer::timeout, this, &RenderedMarkdown::findPlace);
}

void RenderedMarkdown::adopt(Scrivlet::MarkdownRenderView *view, const QString &markdown)
{
    m_tookReadyView = true;
    m_fenced = true;
    QPointer<RenderedMarkdown> self(this);
    view->setOnEvent([self](const Scrivlet::MarkdownRenderEvent &event) {
        if (!self)
            return;
        // A page whose process died says so; it comes back through a new
        // page, which says it is ready.
        if (self->m_fenced && event.kind() != Scrivlet::MarkdownRenderEvent::Kind::error)
            return;
        self->m_fenced = false;
        self->handle(event);
    });
    // The question goes to the page before the new text, while the view is
    // still hidden (so the page draws no frame between the two): every
    // answer and message the page sent before it answers belongs to what it
    // showed before.
    QWebEnginePage *page = view->controller()->webView()->page();
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [self](const QVariant &) {
        if (self)
            self->m_fenced = false;
    });
    view->setMarkdown(markdown);
    view->setParent(this);
    setUp(view);
    view->show();
    attachToPage();
}

RenderedMarkdown::~RenderedMarkdown()
{
    // Nothing outside this widget is touched here: the enclosing scroll area
    // may be half gone already (it deletes its viewport's children from its
    // own destructor), and what it holds of this widget, the event filter
    // and the connections, goes with this widget by itself.
    if (m_readyKey.isEmpty())
        return;
    // The view outlives this widget: nothing of it may still point here.
    m_autoScroll.stop();
    m_placeTimer.stop();
    setFocusProxy(nullptr);
    if (m_pageWidget)
        m_pageWidget->removeEventFilter(this);
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    Scrivlet::MarkdownRenderView *view = std::exchange(m_view, nullptr);
    view->setOnEvent({});
    view->hide();
    view->setParent(nullptr);
    ReadyRenderView::shared().giveBack(view, m_readyKey);
}

void RenderedMarkdown::setMarkdown(const QString &markdown) { m_view->setMarkdown(markdown); }

namespace {

// The page's blocks are the children of its groups; a block's wrapper may
// have no box of its own, so a block's box is that of what it holds.
const char *const blocksQuery = "document.querySelectorAll('#kyv-content > * > *')";
const char *const boxOf = "((node) => { const range = document.createRange(); range.selectNode(node);"
                          " return range.getBoundingClientRect(); })";

} // namespace

int RenderedMarkdown::viewTop() const { return m_viewport ? -mapTo(m_viewport, QPoint(0, 0)).y() : 0; }

void RenderedMarkdown::readPlace(std::function<void(std::optional<Place>)> done)
{
    const int top = viewTop();
    if (!m_page || !m_viewport || showsSkeleton() || top <= 0 || top >= height()) {
        done(std::nullopt);
        return;
    }
    // The page's document coordinates are this widget's: the tile shows the
    // page scrolled to where the tile sits.
    const QString script = QStringLiteral(R"((function (y) {
  const blocks = %1;
  // The last block that starts at or above y: blocks that start together
  // (a heading and what its box spans) name the place by the innermost.
  let found = null;
  for (let i = 0; i < blocks.length; ++i) {
    const box = %2(blocks[i]);
    const top = box.top + window.scrollY;
    if (top > y) break;
    if (top + box.height > y)
      found = [i, box.height > 0 ? Math.min(1, Math.max(0, (y - top) / box.height)) : 0];
  }
  return found;
})(%3))")
                               .arg(QString::fromLatin1(blocksQuery), QString::fromLatin1(boxOf))
                               .arg(top);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant &result) {
        const QVariantList found = result.toList();
        if (found.size() != 2) {
            done(std::nullopt);
            return;
        }
        done(Place{found[0].toInt(), found[1].toDouble()});
    });
}

void RenderedMarkdown::keepPlace(Place place)
{
    m_keptPlace = place;
    m_placeTop.reset();
    m_placeStill = 0;
    m_placeLooks = 0;
}

void RenderedMarkdown::findPlace()
{
    if (!m_keptPlace || !m_page)
        return;
    const quint64 generation = ++m_placeGeneration;
    const QString script = QStringLiteral(R"((function (i, f) {
  const block = %1[i];
  if (!block) return null;
  const box = %2(block);
  return box.top + window.scrollY + f * box.height;
})(%3, %4))")
                               .arg(QString::fromLatin1(blocksQuery), QString::fromLatin1(boxOf))
                               .arg(m_keptPlace->block)
                               .arg(m_keptPlace->fraction, 0, 'g', 17);
    QPointer<RenderedMarkdown> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, generation](const QVariant &result) {
        if (!self || generation != self->m_placeGeneration || !self->m_keptPlace || !result.isValid()
            || result.isNull())
            return;
        const int top = static_cast<int>(std::lround(result.toDouble()));
        self->m_placeStill = self->m_placeTop == top ? self->m_placeStill + 1 : 0;
        self->m_placeTop = top;
        self->scrollToPlace();
        // The page also moves its blocks without a new height (it measures
        // the groups it skipped a few at a time): look again until the
        // place has stayed put for a while.
        if (self->m_placeStill < placeStillRounds && ++self->m_placeLooks < placeLooks)
            self->m_placeTimer.start();
    });
}

void RenderedMarkdown::scrollToPlace()
{
    if (!m_keptPlace || !m_placeTop || !m_scrollBar || !m_viewport)
        return;
    m_scrollBar->setValue(m_scrollBar->value() + (*m_placeTop - viewTop()));
}

double RenderedMarkdown::followedHeight(double stored, double reported)
{
    if (!std::isfinite(reported) || reported < 0)
        return stored;
    return std::abs(reported - stored) > heightTolerance ? reported : stored;
}

int RenderedMarkdown::tileTopFor(int visibleTop, int visibleBottom, int height, int tileHeight)
{
    const int spare = tileHeight - (visibleBottom - visibleTop);
    const int top = visibleTop - std::max(0, spare) / 2;
    return std::clamp(top, 0, std::max(0, height - tileHeight));
}

QRect RenderedMarkdown::tileGeometry() const { return m_view->geometry(); }

QSize RenderedMarkdown::sizeHint() const { return {320, height()}; }

QSize RenderedMarkdown::minimumSizeHint() const { return {0, height()}; }

void RenderedMarkdown::handle(const Scrivlet::MarkdownRenderEvent &event)
{
    double reported = -1;
    if (const auto *rendered = event.as<Scrivlet::MarkdownRenderEvent::Rendered>())
        reported = rendered->height;
    else if (const auto *changed = event.as<Scrivlet::MarkdownRenderEvent::HeightChanged>())
        reported = changed->height;
    else if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::ready)
        attachToPage();

    if (reported >= 0) {
        const double next = followedHeight(m_height, reported);
        if (next != m_height) {
            m_height = next;
            m_skeleton->setVisible(showsSkeleton());
            setFixedHeight(showsSkeleton() ? m_skeleton->height() : static_cast<int>(std::ceil(m_height)));
            updateTile();
            emit contentHeightChanged(m_height);
        }
        // The page lays the text out anew as its fonts and sizes settle;
        // the kept place follows it there.
        findPlace();
    }
    emit renderEvent(event);
}

void RenderedMarkdown::attachToPage()
{
    auto *webView = m_view->controller()->webView();
    // A page that replaced a dead one starts at the top again.
    if (m_page != webView->page()) {
        if (m_page)
            disconnect(m_page, nullptr, this, nullptr);
        m_page = webView->page();
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        connect(m_page, &QWebEnginePage::scrollPositionChanged, this,
                [this](const QPointF &position) { pageScrolled(position.y()); });
        m_requestedTop.reset();
        const int top = m_tileTop;
        m_tileTop = 0;
        if (top != 0)
            scrollPageTo(top);
    }
    if (m_pageWidget != webView->focusProxy()) {
        if (m_pageWidget)
            m_pageWidget->removeEventFilter(this);
        m_pageWidget = webView->focusProxy();
        if (m_pageWidget)
            m_pageWidget->installEventFilter(this);
    }
    findScrollArea();
    updateTile();
}

void RenderedMarkdown::findScrollArea()
{
    for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(outer);
        if (!area || !area->viewport()->isAncestorOf(this))
            continue;
        if (area->viewport() == m_viewport)
            return;
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        if (m_scrollBar) {
            m_scrollBar->removeEventFilter(this);
            disconnect(m_scrollBar, nullptr, this, nullptr);
        }
        // The area's viewport and bar, never the area itself: those are what
        // this widget uses, and each lives on its own while the area goes.
        m_viewport = area->viewport();
        m_scrollBar = area->verticalScrollBar();
        m_viewport->installEventFilter(this);
        m_scrollBar->installEventFilter(this);
        connect(m_scrollBar, &QScrollBar::valueChanged, this, &RenderedMarkdown::updateTile);
        // The outer page takes a new height of this widget a little later
        // than the page reports it; the kept place waits for the room.
        connect(m_scrollBar, &QScrollBar::rangeChanged, this, &RenderedMarkdown::scrollToPlace);
        return;
    }
}

std::pair<int, int> RenderedMarkdown::visibleRange() const
{
    if (!m_viewport)
        return {0, height()};
    const int top = viewTop();
    return {std::clamp(top, 0, height()), std::clamp(top + m_viewport->height(), 0, height())};
}

int RenderedMarkdown::tileHeight() const
{
    const int documentHeight = static_cast<int>(std::ceil(m_height));
    const int limit = m_viewport ? tileScreens * std::max(1, m_viewport->height()) : standaloneTile;
    return std::max(1, std::min(documentHeight, limit));
}

void RenderedMarkdown::updateTile()
{
    if (showsSkeleton()) {
        m_view->setGeometry(0, 0, width(), 1);
        return;
    }
    const int documentHeight = height();
    const int tile = tileHeight();
    const auto [visibleTop, visibleBottom] = visibleRange();
    const int margin = m_viewport ? m_viewport->height() / 2 : 0;
    // The page may stop a pixel short of the reported height (it rounds
    // its own), and says so when asked to scroll further.
    if (m_pageLimit && (m_pageLimit->documentHeight != documentHeight || m_pageLimit->tileHeight != tile))
        m_pageLimit.reset();
    int lastTop = std::max(0, documentHeight - tile);
    if (m_pageLimit)
        lastTop = std::min(lastTop, m_pageLimit->top);

    const int shownTop = m_requestedTop.value_or(m_tileTop);
    const bool nearTop = shownTop > 0 && visibleTop < shownTop + margin;
    const bool nearBottom = shownTop < lastTop && visibleBottom > shownTop + tile - margin;
    const bool tooLow = m_tileTop > lastTop;
    if (!nearTop && !nearBottom && !tooLow) {
        if (m_view->width() != width() || m_view->height() != tile)
            m_view->setGeometry(0, m_tileTop, width(), tile);
        return;
    }
    const int top = std::min(tileTopFor(visibleTop, visibleBottom, documentHeight, tile), lastTop);
    const bool covered = visibleTop >= m_tileTop && visibleBottom <= m_tileTop + tile && !tooLow;
    if (covered) {
        // The tile still shows everything visible: move it once the page is
        // there.
        m_view->setGeometry(0, m_tileTop, width(), tile);
    } else {
        // A jump: nothing shown is in the tile any more.
        m_view->setGeometry(0, top, width(), tile);
        m_tileTop = top;
    }
    if (top != shownTop || !covered)
        scrollPageTo(top);
}

void RenderedMarkdown::placeTile(int top)
{
    m_tileTop = top;
    m_view->setGeometry(0, top, width(), tileHeight());
}

void RenderedMarkdown::scrollPageTo(int top)
{
    if (!m_page)
        return;
    m_requestedTop = top;
    const quint64 generation = ++m_scrollGeneration;
    QPointer<RenderedMarkdown> self(this);
    m_page->runJavaScript(QStringLiteral("window.scrollTo(0, %1); window.scrollY").arg(top),
                          QWebEngineScript::ApplicationWorld, [self, generation](const QVariant &result) {
                              if (!self || generation != self->m_scrollGeneration || !self->m_requestedTop
                                  || !self->m_page)
                                  return;
                              // The page may have stopped short of the asked offset.
                              const int reached = static_cast<int>(std::lround(result.toDouble()));
                              if (reached < *self->m_requestedTop)
                                  self->m_pageLimit = PageLimit{self->height(), self->tileHeight(), reached};
                              self->m_requestedTop = reached;
                              if (std::abs(self->m_page->scrollPosition().y() - reached) < 1) {
                                  self->m_requestedTop.reset();
                                  self->placeTile(reached);
                                  self->updateTile();
                              }
                          });
}

void RenderedMarkdown::pageScrolled(double y)
{
    const int top = static_cast<int>(std::lround(y));
    if (m_requestedTop) {
        if (std::abs(top - *m_requestedTop) < 1) {
            m_requestedTop.reset();
            placeTile(top);
            updateTile();
        }
        return;
    }
    const int delta = top - m_tileTop;
    if (delta == 0)
        return;
    // The page scrolled itself: the outer page follows, so what the reader
    // sees moves as the page meant it to.
    placeTile(top);
    // While a place is kept, it says where the outer page is: a page
    // scroll that comes in late from the moves that put it there (or that
    // anchors the page's own layout) would take the reader elsewhere.
    if (m_keptPlace) {
        updateTile();
        findPlace();
        return;
    }
    if (m_scrollBar)
        m_scrollBar->setValue(m_scrollBar->value() + delta);
}

bool RenderedMarkdown::forwardPageKey(QKeyEvent *event)
{
    if (!m_viewport || !m_scrollBar)
        return false;
    QScrollBar *bar = m_scrollBar;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_Space:
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        bar->triggerAction(modifiers == Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                          : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

void RenderedMarkdown::autoScrollStep()
{
    if (!m_viewport || !m_scrollBar || !m_pageWidget) {
        m_autoScroll.stop();
        return;
    }
    const QWidget *viewport = m_viewport;
    const int y = viewport->mapFromGlobal(m_dragGlobal).y();
    const int beyond = y < 0 ? y : (y > viewport->height() ? y - viewport->height() : 0);
    if (beyond == 0) {
        m_autoScroll.stop();
        return;
    }
    const int step = std::clamp(std::abs(beyond) / 2, 4, 80);
    m_scrollBar->setValue(m_scrollBar->value() + (beyond < 0 ? -step : step));
    // The page extends the selection only when the pointer moves: tell it
    // the pointer is where it was, over what is now another part of the text.
    QMouseEvent move(QEvent::MouseMove, m_pageWidget->mapFromGlobal(QPointF(m_dragGlobal)), QPointF(m_dragGlobal),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pageWidget, &move);
}

bool RenderedMarkdown::eventFilter(QObject *watched, QEvent *event)
{
    // The reader moving through the page ends keeping a place; what moves
    // the bar by itself (a new range, the page's own scroll anchoring) does
    // not. Keys pressed anywhere in the page pass the viewport on their way
    // to the scroll area.
    if (m_keptPlace) {
        switch (event->type()) {
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_keptPlace.reset();
            m_placeTimer.stop();
            break;
        default:
            break;
        }
    }
    if (watched == m_scrollBar)
        return false;
    if (m_viewport && watched == m_viewport) {
        if (event->type() == QEvent::Resize)
            updateTile();
        return false;
    }
    if (watched == m_pageWidget) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return forwardPageKey(static_cast<QKeyEvent *>(event));
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                m_dragGlobal = mouse->globalPosition().toPoint();
                if (m_viewport) {
                    const int y = m_viewport->mapFromGlobal(m_dragGlobal).y();
                    const bool outside = y < 0 || y > m_viewport->height();
                    if (outside && !m_autoScroll.isActive())
                        m_autoScroll.start();
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_autoScroll.stop();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RenderedMarkdown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_skeleton->setGeometry(0, 0, width(), m_skeleton->height());
    if (m_view->width() != width())
        m_view->setGeometry(0, m_view->y(), width(), m_view->height());
    updateTile();
}

void RenderedMarkdown::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateTile();
}

void RenderedMarkdown::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    findScrollArea();
    updateTile();
}

} // namespace PellarX
