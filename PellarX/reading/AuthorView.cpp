/*
 * Shows an author's articles as a list that grows while the reader scrolls. load() fetches the
 * first page and firstLoaded() replaces the list with it; checkIndicator() calls loadMore() when
 * the progress bar below the list comes into view, and runNext() hands the merged result to
 * nextLoaded(), which appends the new rows. m_listing numbers the lists, so a late page for a
 * replaced list is dropped. sync() rebuilds the widgets, while syncNotice() and syncToolbar()
 * follow the blocked state without a rebuild.
 */
#include "AuthorView.h"

#include "AuthorActions.h"
#include "NoticeBox.h"
#include "ReadingStack.h"
#include "ReadingToolbar.h"
#include "RelatedRow.h"

#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/components/ReadingColumn.h>
#include <PellarX/components/WebLink.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

// The name passed in stands for the author until the first page arrives with the current one.
AuthorView::AuthorView(AppModel &model, QString id, QString name, Navigate navigate, QWidget *parent)
    : ReadingFrame(model, QStringLiteral("author"), parent)
    , m_id(std::move(id))
    , m_name(std::move(name))
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("authorView"));
    ReadingToolbar::shareMenu(
        *m_share, QString(),
        [this]() -> std::optional<QString> {
            if (!m_page)
                return std::nullopt;
            return m_page->author.url;
        },
        [this] { m_model.showToast(L("copied")); });
    auto *moreMenu = new QMenu(m_more);
    m_more->setMenu(moreMenu);
    connect(moreMenu, &QMenu::aboutToShow, this, &AuthorView::fillMoreMenu);

    connect(&model, &AppModel::versionChanged, this, &AuthorView::load);
    connect(&model, &AppModel::blockedChanged, this, &AuthorView::syncNotice);
    connect(&model, &AppModel::blockedChanged, this, &AuthorView::syncToolbar);
    connect(&model, &AppModel::userChanged, this, &AuthorView::syncToolbar);
    // The heading's colour and the localized texts are set only while sync() builds the widgets,
    // so forget() is called first to have them built again.
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, [this] {
        forget();
        sync();
    });
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, [this] {
        forget();
        sync();
    });
    sync();
    load();
}

AuthorView::~AuthorView() = default;

AuthorView::State AuthorView::state() const { return ReadingStack::state(m_page.has_value(), m_failure); }

QString AuthorView::currentName() const { return m_page ? m_page->author.name : m_name; }

QString AuthorView::title() const { return currentName(); }

// Appends the items of next whose id is not listed yet, so an article found in both pages keeps
// its first place: a, b, c and then c, d give a, b, c, d. The kept items stay at the front in the
// same order, which nextLoaded() relies on. Cursor and hasMore come from next even if it adds
// nothing, so paging still moves on.
PellarKit::XAuthorPage AuthorView::merged(PellarKit::XAuthorPage kept, const PellarKit::XAuthorPage &next)
{
    QSet<QString> listed;
    for (const auto &item : kept.items)
        listed.insert(item.id);
    for (const auto &item : next.items) {
        if (!listed.contains(item.id)) {
            listed.insert(item.id);
            kept.items.push_back(item);
        }
    }
    kept.nextCursor = next.nextCursor;
    kept.hasMore = next.hasMore;
    return kept;
}

void AuthorView::load()
{
    startLoad(
        this,
        [reader = m_model.reader(), id = m_id](std::stop_token stop) { return reader.author(id, std::nullopt, stop); },
        &AuthorView::firstLoaded);
}

// Rebuilds even if the page is unchanged, so a refresh goes back to the first page of articles and
// drops those added by loadMore().
void AuthorView::firstLoaded(PellarKit::XAuthorPage page)
{
    // A next page still on its way belongs to the list replaced here.
    ++m_listing;
    // nextLoaded() returns early for an outdated result and leaves this flag alone. Without the
    // reset here, loadMore() would stay blocked after a refresh that overtook a request.
    m_loadingMore = false;
    m_page = std::move(page);
    m_failure = nullptr;
    forget();
    sync();
    emit titleChanged();
}

void AuthorView::loadMore()
{
    if (!m_page || !m_page->hasMore || !m_page->nextCursor || m_loadingMore)
        return;
    // Set before the coroutine starts, so one request runs at a time for a list and the same
    // cursor is not asked for twice.
    m_loadingMore = true;
    // The page and the listing number are passed as copies that describe the list at the time of
    // the request.
    runNext(QPointer<AuthorView>(this), m_model.reader(), m_id, *m_page, m_listing);
}

// Works on its own copies and touches the view only after the wait, once the QPointer shows that
// it still exists.
QCoro::Task<void> AuthorView::runNext(QPointer<AuthorView> view, PellarKit::PellarXService reader, QString id,
                                      PellarKit::XAuthorPage kept, quint64 listing)
{
    std::optional<PellarKit::XAuthorPage> next;
    try {
        next = co_await reader.author(id, kept.nextCursor, {});
    } catch (...) {
        // A failed page becomes an empty optional, so the articles already shown stay and no error
        // replaces them.
        next.reset();
    }
    if (!view)
        co_return;
    if (next)
        next = merged(std::move(kept), *next);
    view->nextLoaded(listing, std::move(next));
}

void AuthorView::nextLoaded(quint64 listing, std::optional<PellarKit::XAuthorPage> page)
{
    // A first page came in after this request was sent: its list is the one
    // shown now, and this result belongs to the list it replaced.
    if (listing != m_listing)
        return;
    m_loadingMore = false;
    // After a failure m_indicatorInView keeps its value, so a bar that stays in view does not ask
    // again at once. Scrolling it out of view and back tries again.
    if (!page)
        return;
    // The merged list starts with the items already shown, so only the tail is appended: with 20
    // shown and 35 merged, rows 20 to 34 are added. The minimum keeps the start within the new
    // list.
    const std::size_t before = m_page ? std::min(m_page->items.size(), page->items.size()) : 0;
    m_page = std::move(page);
    if (m_list) {
        m_list->append(std::vector<PellarKit::XArticle>(m_page->items.begin() + static_cast<std::ptrdiff_t>(before),
                                                        m_page->items.end()));
    }
    if (m_indicator)
        m_indicator->setVisible(m_page->hasMore);
    // The indicator moved down with the new articles; if it is still in
    // view it counts as coming into view again.
    m_indicatorInView = false;
    // Runs from the event loop, when the layout has had a chance to place the new rows. If the bar
    // is still in view the next page is requested, so a short list goes on loading until it fills
    // the view or hasMore is false.
    QTimer::singleShot(0, this, &AuthorView::checkIndicator);
}

// Acts on the change from out of view to in view, not on each scroll step: false to true loads,
// true to true does nothing.
void AuthorView::checkIndicator()
{
    if (!m_scroll || !m_indicator || !m_indicator->isVisible()) {
        m_indicatorInView = false;
        return;
    }
    // Mapping to the viewport takes the scroll offset into account. In a viewport 600 high, a bar
    // 6 high at y 590 is in view and one at 610 is not.
    const QRect inViewport(m_indicator->mapTo(m_scroll->viewport(), QPoint(0, 0)), m_indicator->size());
    const bool inView = inViewport.intersects(m_scroll->viewport()->rect());
    if (inView && !m_indicatorInView)
        loadMore();
    m_indicatorInView = inView;
}

void AuthorView::sync()
{
    const State now = state();
    if (!syncFrame(now))
        return;
    // The pointers are reset before the state is chosen, so with no list on screen syncNotice(),
    // nextLoaded() and checkIndicator() find null and skip the widgets.
    m_scroll = nullptr;
    m_heading = nullptr;
    m_noticeHolder = nullptr;
    m_notice = nullptr;
    m_list = nullptr;
    m_indicator = nullptr;
    m_indicatorInView = false;
    if (now != State::shown) {
        showState(now, [self = QPointer<AuthorView>(this)] {
            if (self)
                self->load();
        });
        return;
    }
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 36, 0, 56);
    stack->setSpacing(12);
    m_heading = new QLabel(m_page->author.name);
    m_heading->setObjectName(QStringLiteral("author.name"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(ReadingFonts::serifFont(30, QFont::DemiBold));
    m_heading->setAccessibleDescription(QStringLiteral("heading"));
    QPalette ink = m_heading->palette();
    ink.setColor(QPalette::WindowText, resolved(Palette::ink(), DesktopAppearance::shared().appearance()));
    m_heading->setPalette(ink);
    stack->addWidget(m_heading);
    m_noticeHolder = new QWidget;
    auto *noticeLayout = new QVBoxLayout(m_noticeHolder);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_noticeHolder);
    m_list = new RelatedRow(L("x.articles"), m_page->items, std::nullopt, m_navigate);
    m_list->setObjectName(QStringLiteral("author.articles"));
    m_list->setContentsMargins(0, 12, 0, 0);
    stack->addWidget(m_list);
    m_indicator = new QProgressBar;
    m_indicator->setObjectName(QStringLiteral("author.more.indicator"));
    // A range from 0 to 0 makes Qt show a busy bar without a percentage.
    m_indicator->setRange(0, 0);
    m_indicator->setTextVisible(false);
    m_indicator->setFixedSize(80, 6);
    m_indicator->setVisible(m_page->hasMore);
    auto *indicatorRow = new QHBoxLayout;
    indicatorRow->setContentsMargins(0, 16, 0, 16);
    indicatorRow->addWidget(m_indicator, 0, Qt::AlignHCenter);
    stack->addLayout(indicatorRow);
    stack->addStretch(1);

    m_scroll = ReadingStack::scrollArea(QStringLiteral("author.scroll"));
    // The column sizes itself for its width inside a layout.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(new ReadingColumn(720, content));
    m_scroll->setWidget(holder);
    m_scroll->verticalScrollBar()->setSingleStep(40);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AuthorView::checkIndicator);
    // The range changes when rows are added or the window is resized, which can bring the bar into
    // view without any scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &AuthorView::checkIndicator);
    showContent(m_scroll);
    // The holder is new and empty, so the notice for a blocked author has to be put in again.
    syncNotice();
    // The first check waits for the event loop too, since the bar has no final position yet.
    QTimer::singleShot(0, this, &AuthorView::checkIndicator);
}

// Does nothing while no list is shown. The notice takes the name at its creation; a name that
// arrives with a later load comes through sync(), which builds a new one.
void AuthorView::syncNotice()
{
    if (!m_noticeHolder)
        return;
    const bool blocked = m_model.isBlocked(m_id);
    if (blocked && !m_notice) {
        m_notice = new NoticeBox(L("x.blocked.notice", {{"name", currentName()}}),
                                 NoticeBox::Action{L("x.unblock"), AuthorActions::unblock(m_model, m_id, currentName())});
        m_noticeHolder->layout()->addWidget(m_notice);
    } else if (!blocked && m_notice) {
        delete m_notice;
        m_notice = nullptr;
    }
    m_noticeHolder->setVisible(m_notice != nullptr);
}

void AuthorView::syncToolbar()
{
    syncBack();
    // Shared only with an address that is a web page.
    m_share->setVisible(m_page && WebLink::isWeb(QUrl(m_page->author.url)));
    // Depends only on the id and the user, not on a loaded page, so the author can be hidden or
    // shown while loading or after a failure. The button is disabled when the page is the user's
    // own.
    m_more->setEnabled(!moreEntries().isEmpty());
}

// Gives one entry at most and must agree with fillMoreMenu(). The blocked state is tested before
// the user's own id, so a blocked author can be shown again in either case.
QStringList AuthorView::moreEntries() const
{
    if (m_model.isBlocked(m_id))
        return {L("x.unblock")};
    const auto &user = m_model.user();
    if (user && user->id == m_id)
        return {};
    return {L("x.block")};
}

void AuthorView::fillMoreMenu()
{
    QMenu *menu = m_more->menu();
    // Removes the entry from the last opening, including when nothing is added afterwards.
    menu->clear();
    if (m_model.isBlocked(m_id)) {
        connect(menu->addAction(L("x.unblock")), &QAction::triggered, this,
                AuthorActions::unblock(m_model, m_id, currentName()));
        return;
    }
    const auto &user = m_model.user();
    if (user && user->id == m_id)
        return;
    connect(menu->addAction(L("x.block")), &QAction::triggered, this, &AuthorView::confirmHide);
}

// Only asks: the author is hidden by the action inside the confirmation, so cancelling changes
// nothing.
void AuthorView::confirmHide()
{
    m_confirmation->setConfirmation(AuthorActions::hideConfirmation(m_model, m_id, currentName()));
}

} // namespace PellarX
