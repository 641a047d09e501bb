/*
 * Shows the feed as a titled column with a language menu and one of three pages: skeleton rows, a
 * failure or the article list. The controller holds the state: user actions call into it, and its
 * changed signal leads to sync(), which rebuilds title, page, rows and selection from it.
 * Selection thus flows both ways, and m_syncingSelection keeps the column's own updates from being
 * taken for the reader's choice. Further pages are requested when the load-more row at the end
 * comes into view, whether by scrolling, resizing or new rows.
 */
#include "FeedColumn.h"

#include "FeedController.h"
#include "FeedListModel.h"
#include "FeedRowDelegate.h"
#include "LanguageMenu.h"

#include <PellarX/components/ProblemView.h>
#include <PellarX/components/SkeletonRows.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int headerHeight = 52;
constexpr int skeletonCount = 6;
constexpr int skeletonInset = 16;
constexpr int spinnerTurnMs = 1000;

} // namespace

FeedColumn::FeedColumn(AppModel &model, FeedController &feed, std::function<QString()> systemLanguage, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_feed(feed)
    , m_title(new QLabel(this))
    , m_languageButton(new QToolButton(this))
    , m_languageMenu(new LanguageMenu(std::move(systemLanguage), this))
    , m_states(new QStackedWidget(this))
    , m_loading(new QWidget(this))
    , m_failurePage(new QWidget(this))
    , m_list(new QListView(this))
    , m_rows(new FeedListModel(this))
    , m_spinner(new QTimer(this))
{
    setObjectName(QStringLiteral("feedColumn"));
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("feedTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::title3(QFont::DemiBold));
    m_languageButton->setObjectName(QStringLiteral("languageButton"));
    m_languageButton->setMenu(m_languageMenu);
    m_languageButton->setPopupMode(QToolButton::InstantPopup);
    m_languageButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_languageButton->setAutoRaise(true);
    auto *header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 8, 10, 8);
    headerLayout->addWidget(m_title, 1);
    headerLayout->addWidget(m_languageButton);

    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->setContentsMargins(0, 8, 0, 0);
    loadingLayout->addWidget(new SkeletonRows(skeletonCount, skeletonInset, m_loading));
    loadingLayout->addStretch(1);
    // A layout built with a parent widget installs itself there; sync() later reaches it through
    // layout().
    new QVBoxLayout(m_failurePage);
    m_failurePage->layout()->setContentsMargins(0, 0, 0, 0);

    m_list->setObjectName(QStringLiteral("feedList"));
    m_list->setModel(m_rows);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows wrap their texts to the list's width: the list lays its rows out
    // again whenever its width changes (a moved divider, the scroll bar
    // coming or going), so no row keeps a height made for another width.
    m_list->setWordWrap(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // The view doesn't take ownership of its delegate, so the list is passed as its parent. The
    // two callables are asked for the list's focus and the spinner's phase, so a change in either
    // needs a repaint to show.
    m_list->setItemDelegate(new FeedRowDelegate(*m_rows,
                                                {[this] { return m_list->hasFocus() && m_list->isActiveWindow(); },
                                                 [] {
                                                     // One clock, started at the first call, gives a
                                                     // phase from 0 up to but not including 1: 2250 ms
                                                     // elapsed gives 0.25.
                                                     static QElapsedTimer clock;
                                                     if (!clock.isValid())
                                                         clock.start();
                                                     return static_cast<double>(clock.elapsed() % spinnerTurnMs)
                                                         / spinnerTurnMs;
                                                 }},
                                                m_list));
    // Focus events arrive at the list, but resizes of the visible area arrive at its viewport, so
    // both are watched.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_states->addWidget(m_loading);
    m_states->addWidget(m_failurePage);
    m_states->addWidget(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_states, 1);

    // Integer division gives 83 ms, about twelve repaints a turn. The timer sets the smoothness;
    // the speed comes from the delegate's clock.
    m_spinner->setInterval(spinnerTurnMs / 12);
    // Repaints the last row alone, and only when it is the load-more row, rather than the whole
    // list on each tick.
    connect(m_spinner, &QTimer::timeout, this, [this] {
        const int last = m_rows->rowCount() - 1;
        if (last >= 0 && m_rows->row(last).kind == FeedListModel::Kind::LoadMore)
            m_list->viewport()->update(m_list->visualRect(m_rows->index(last)));
    });

    connect(m_languageMenu, &LanguageMenu::chosen, &m_feed, &FeedController::setLanguageChoice);
    connect(&m_feed, &FeedController::changed, this, &FeedColumn::sync);
    connect(&m_model, &AppModel::blockedChanged, this, &FeedColumn::sync);
    // Covers the keyboard as well as the mouse. A click that moves the current row also reaches
    // selectRow through clicked, so setSelected can be called twice with the same id.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_syncingSelection && current.isValid())
            selectRow(current);
    });
    // The open article may have no row (its author hidden) while another row
    // is current: a click on that row selects it all the same.
    connect(m_list, &QAbstractItemView::clicked, this, &FeedColumn::selectRow);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &FeedColumn::askForMoreWhenVisible);
    // If a new page is too short to fill the view, no scroll follows to ask for the next one, so
    // inserted rows trigger the check too. It waits for the event loop because the list is still
    // taking in the rows at this point.
    connect(m_rows, &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &FeedColumn::askForMoreWhenVisible); });
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &FeedColumn::retranslate);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &FeedColumn::repaintColours);
    repaintColours();
    sync();
}

QString FeedColumn::shownState() const
{
    if (m_states->currentWidget() == m_list)
        return QStringLiteral("list");
    return m_states->currentWidget() == m_failurePage ? QStringLiteral("failure") : QStringLiteral("loading");
}

void FeedColumn::changeEvent(QEvent *event)
{
    // The delegate's focus callable also depends on the window being active, which changes without
    // a focus event at this widget.
    if (event->type() == QEvent::ActivationChange)
        m_list->viewport()->update();
    QWidget::changeEvent(event);
}

bool FeedColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_list->viewport()->update();
    // A taller or newly shown list can reveal the load-more row without any scrolling. The check
    // is put off until the list has handled the event itself.
    if (watched == m_list->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &FeedColumn::askForMoreWhenVisible);
    return QWidget::eventFilter(watched, event);
}

void FeedColumn::retranslate()
{
    sync();
    // Row texts (headings, dates, chips) are derived in the language.
    m_list->viewport()->update();
}

// Runs at construction and on each appearance change. The icon is a pixmap drawn in a fixed colour
// for the current pixel ratio, so it is made anew; the palette doesn't recolour it.
void FeedColumn::repaintColours()
{
    const auto appearance = DesktopAppearance::shared().appearance();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::Base, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::WindowText, resolved(Palette::ink(), appearance));
    colours.setColor(QPalette::ButtonText, resolved(Palette::ink(), appearance));
    setPalette(colours);
    m_languageButton->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("globe"), 16,
                                                       resolved(Palette::inkSoft(), appearance), devicePixelRatioF())));
    m_list->viewport()->update();
}

void FeedColumn::sync()
{
    const auto &topic = m_feed.topic();
    m_title->setText(topic ? PellarKit::Topics::name(*topic) : L("x.latest"));
    m_languageButton->setText(L("x.lang.title"));
    m_languageButton->setToolTip(L("x.lang.title"));
    m_languageMenu->setChoice(m_feed.languageChoice());

    const auto &listing = m_feed.listing();
    // The listing is tested first: while there is one, its rows stay on screen even if a failure
    // is set as well.
    if (listing) {
        m_rows->readerLanguage = listing->language;
        // Rows that leave (a hidden author's, a refresh's) make Qt move the
        // current index to a neighbour: that is no choice of the reader's.
        m_syncingSelection = true;
        m_rows->setRows(FeedListModel::rowsFor(*listing, topic, m_model.blocked()));
        m_syncingSelection = false;
        m_states->setCurrentWidget(m_list);
        const bool more = listing->hasMore;
        // Starting an active timer would begin its interval again, so frequent syncs could hold
        // back the ticks.
        if (more && !m_spinner->isActive())
            m_spinner->start();
        else if (!more)
            m_spinner->stop();
        // The rows have just been replaced and the current index may have moved, so the selection
        // is set again from the controller's id, not from the old row number.
        syncSelection();
    } else if (m_feed.failure()) {
        // sync() also runs for changes that have nothing to do with the failure. The view is
        // rebuilt only for a different one, and the old view is deleted first so that the page
        // never holds two.
        if (m_problemError != m_feed.failure()) {
            delete m_problem;
            m_problemError = m_feed.failure();
            m_problem = new ProblemView(
                m_problemError, [this] { m_feed.retry(); }, m_failurePage);
            m_problem->setObjectName(QStringLiteral("feedProblem"));
            m_failurePage->layout()->addWidget(m_problem);
        }
        m_states->setCurrentWidget(m_failurePage);
    } else {
        m_states->setCurrentWidget(m_loading);
    }
}

void FeedColumn::selectRow(const QModelIndex &index)
{
    // A row that gives no id leaves the controller's selection as it is.
    const auto id = index.data(FeedListModel::IdRole);
    if (id.isValid())
        m_feed.setSelected(id.toString());
}

void FeedColumn::syncSelection()
{
    // setCurrentIndex emits currentChanged before it returns. Without the guard that would write
    // the selection straight back to the controller.
    m_syncingSelection = true;
    const auto &selected = m_feed.selected();
    const int row = selected ? m_rows->rowOf(*selected) : -1;
    // No article selected and a selected article without a row are treated alike. clearSelection
    // leaves the current index in place, so clicking that row again brings no currentChanged, only
    // clicked.
    if (row < 0)
        m_list->selectionModel()->clearSelection();
    else if (m_list->currentIndex().row() != row)
        m_list->selectionModel()->setCurrentIndex(m_rows->index(row), QItemSelectionModel::ClearAndSelect);
    m_syncingSelection = false;
}

// The load-more row is the trigger: nothing is asked for when the list is empty, ends in another
// kind of row or is hidden behind another page. While the row stays in view, each scroll step
// calls loadMore again.
void FeedColumn::askForMoreWhenVisible()
{
    const int last = m_rows->rowCount() - 1;
    if (last < 0 || m_rows->row(last).kind != FeedListModel::Kind::LoadMore || !m_list->isVisible())
        return;
    // visualRect is in viewport coordinates, so it can be held against the viewport's own
    // rectangle. One pixel of overlap is enough to ask for the next page.
    const QRect rect = m_list->visualRect(m_rows->index(last));
    if (rect.isValid() && rect.intersects(m_list->viewport()->rect()))
        m_feed.loadMore();
}

} // namespace PellarX
