/*
 * Loads one article by id and shows it in an ArticlePage inside a scroll area. load() hands the
 * request to startLoad(), and loaded() stores the result and rebuilds the view through sync() only
 * if the article differs from the one held. sync() picks between the page and the other states
 * from m_article and m_failure. The toolbar and its menu read m_article when they are used, so
 * they follow the latest load without being rebuilt with the page.
 */
#include "ArticleView.h"

#include "ArticlePage.h"
#include "AuthorActions.h"
#include "ReadingStack.h"
#include "ReadingToolbar.h"
#include "ReportSheet.h"

#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

namespace {

// Takes the service and the id by value, so the coroutine owns them while it is suspended.
// loaded() drops the returned task, so nothing waits for the outcome.
QCoro::Task<void> countRead(PellarKit::PellarXService reader, QString id) { co_await reader.countRead(id); }

} // namespace

ArticleView::ArticleView(AppModel &model, QString id, Navigate navigate, QWidget *parent, ReadingSettings *settings,
                         WebLink::Opener opener)
    : ReadingFrame(model, QStringLiteral("article"), parent)
    , m_id(std::move(id))
    , m_navigate(std::move(navigate))
    , m_settings(settings)
    , m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("articleView"));

    // The address is looked up through a callback when it is needed, since no article is loaded
    // yet at this point.
    ReadingToolbar::shareMenu(
        *m_share, QStringLiteral("article.shareMenu"),
        [this]() -> std::optional<QString> {
            if (!m_article)
                return std::nullopt;
            return m_article->url;
        },
        [this] { m_model.showToast(L("copied")); });
    auto *moreMenu = new QMenu(m_more);
    moreMenu->setObjectName(QStringLiteral("article.moreMenu"));
    m_more->setMenu(moreMenu);
    // The menu is filled each time it opens, so it matches the blocked state and the user of that
    // moment.
    connect(moreMenu, &QMenu::aboutToShow, this, &ArticleView::fillMoreMenu);

    connect(&model, &AppModel::versionChanged, this, &ArticleView::load);
    connect(&model, &AppModel::blockedChanged, this, &ArticleView::syncToolbar);
    connect(&model, &AppModel::userChanged, this, &ArticleView::syncToolbar);
    // Language and appearance changes call sync() without forget(), because ArticlePage listens to
    // both signals and updates itself.
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &ArticleView::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &ArticleView::sync);
    // Puts up the state without an article before the request starts.
    sync();
    load();
}

ArticleView::~ArticleView() = default;

ArticleView::State ArticleView::state() const { return ReadingStack::state(m_article.has_value(), m_failure); }

ReportSheet *ArticleView::reportSheet() const { return m_reportSheet.data(); }

QString ArticleView::title() const { return m_article ? m_article->title : QString(); }

bool ArticleView::hasAddress() const { return m_article && WebLink::isWeb(QUrl(m_article->url)); }

// The request captures the service and the id by value and so does not depend on this view while
// it runs. The stop token is passed on so that it can be cancelled.
void ArticleView::load()
{
    startLoad(
        this, [reader = m_model.reader(), id = m_id](std::stop_token stop) { return reader.article(id, stop); },
        &ArticleView::loaded);
}

void ArticleView::loaded(PellarKit::XArticleDetail article)
{
    // Has to be compared before the next line moves the new article in.
    const bool same = m_article && *m_article == article;
    m_article = std::move(article);
    m_failure = nullptr;
    if (!m_counted) {
        // Set before the request goes out, so a reload that finishes meanwhile does not count
        // again. A count that fails is not repeated.
        m_counted = true;
        countRead(m_model.reader(), m_id);
    }
    if (!same) {
        // An unchanged article skips this, so a refresh leaves the page and the scroll position
        // alone. forget() comes first because sync() stops early when syncFrame() returns false.
        forget();
        sync();
        emit titleChanged();
    }
}

void ArticleView::sync()
{
    const State now = state();
    if (!syncFrame(now))
        return;
    int scrolled = 0;
    // Read while m_scroll still points to the old scroll area; coming from another state there is
    // none and the value stays 0.
    if (m_scroll)
        scrolled = m_scroll->verticalScrollBar()->value();
    // Cleared before the state is chosen, so page() and scrollArea() return null whenever no page
    // is shown.
    m_scroll = nullptr;
    m_page = nullptr;
    if (now != State::shown) {
        // The retry holds a QPointer, so running it after the view is gone does nothing.
        showState(now, [self = QPointer<ArticleView>(this)] {
            if (self)
                self->load();
        });
        return;
    }
    // Title and text are examined together, so a very short body still has the title to go by.
    const auto language = ContentLanguage::detect(m_article->title + QLatin1Char('\n') + m_article->content,
                                                  PellarKit::L10n::language());
    m_page = new ArticlePage(
        m_model, *m_article, language, [this] { showReport(); }, m_navigate, nullptr, m_settings);
    m_scroll = ReadingStack::scrollArea(QStringLiteral("article.scroll"));
    m_scroll->setWidget(m_page);
    m_scroll->verticalScrollBar()->setSingleStep(40);
    // A refreshed article keeps the reader's place as far as it can.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    showContent(m_scroll);
}

void ArticleView::syncToolbar()
{
    syncBack();
    m_share->setText(L("x.share"));
    m_more->setText(L("more"));
    const bool enabled = hasAddress();
    m_share->setEnabled(enabled);
    m_more->setEnabled(enabled);
}

// Must keep the same order and conditions as fillMoreMenu(). Readers other than the author get
// report, block, divider and web; on the user's own article the block entry is missing. A blocked
// author is tested first, so unblocking is offered whoever is signed in.
QStringList ArticleView::moreEntries() const
{
    if (!hasAddress())
        return {};
    QStringList entries{L("x.report")};
    const auto &user = m_model.user();
    if (m_model.isBlocked(m_article->authorId))
        entries.append(L("x.unblock"));
    else if (!(user && user->id == m_article->authorId))
        entries.append(L("x.block"));
    entries.append(QString());
    entries.append(L("x.open.web"));
    return entries;
}

void ArticleView::fillMoreMenu()
{
    QMenu *menu = m_more->menu();
    // clear() deletes the actions the menu owns and their connections with them, so repeated
    // openings do not pile up entries.
    menu->clear();
    if (!m_article)
        return;
    connect(menu->addAction(L("x.report")), &QAction::triggered, this, &ArticleView::showReport);
    const auto &user = m_model.user();
    if (m_model.isBlocked(m_article->authorId)) {
        connect(menu->addAction(L("x.unblock")), &QAction::triggered, this,
                AuthorActions::unblock(m_model, m_article->authorId, m_article->authorName));
    } else if (!(user && user->id == m_article->authorId)) {
        connect(menu->addAction(L("x.block")), &QAction::triggered, this, &ArticleView::confirmHide);
    }
    menu->addSeparator();
    connect(menu->addAction(L("x.open.web")), &QAction::triggered, this, [this] {
        // Checked again when the entry is chosen, and the address is read from the article held at
        // that time.
        if (m_article && m_opener)
            m_opener(QUrl(m_article->url));
    });
}

void ArticleView::confirmHide()
{
    if (!m_article)
        return;
    m_confirmation->setConfirmation(
        AuthorActions::hideConfirmation(m_model, m_article->authorId, m_article->authorName));
}

// Keeps to one sheet at a time: a second call raises the open one. The sheet deletes itself on
// closing, which resets the QPointer, so the next call creates a new one.
void ArticleView::showReport()
{
    if (!m_article)
        return;
    if (m_reportSheet) {
        m_reportSheet->raise();
        return;
    }
    m_reportSheet = new ReportSheet(m_model, m_article->card(), this);
    m_reportSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_reportSheet->open();
}

} // namespace PellarX
