#include "ArticleView.h"

#include "ArticlePage.h"
#include "AuthorActions.h"
#include <PellarX/look/ContentLanguage.h>
#include "ReadingStack.h"
#include "ReadingToolbar.h"
#include "ReportSheet.h"

#include <PellarX/model/AppModel.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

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

QCoro::Task<void> countRead(PellarKit::PellarXService reader, QString id) { co_await reader.countRead(id); }

} // namespace

ArticleView::ArticleView(AppModel &model, QString id, Navigate navigate, QWidget *parent, ReadingSettings *settings,
                         WebLink::Opener opener)
    : QWidget(parent)
    , m_model(model)
    , m_id(std::move(id))
    , m_navigate(std::move(navigate))
    , m_settings(settings)
    , m_opener(std::move(opener))
    , m_back(ReadingToolbar::button(QStringLiteral("article.back")))
    , m_share(ReadingToolbar::button(QStringLiteral("article.share")))
    , m_more(ReadingToolbar::button(QStringLiteral("article.more")))
    , m_content(new QStackedLayout)
    , m_confirmation(new ConfirmationAlert(*this))
{
    setObjectName(QStringLiteral("articleView"));
    setAutoFillBackground(true);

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
    connect(moreMenu, &QMenu::aboutToShow, this, &ArticleView::fillMoreMenu);

    ReadingToolbar::frame(*this, *m_back, *m_share, *m_more, m_content, [this] {
        if (m_backAction.go)
            m_backAction.go();
    });

    connect(&model, &AppModel::versionChanged, this, &ArticleView::load);
    connect(&model, &AppModel::blockedChanged, this, &ArticleView::syncToolbar);
    connect(&model, &AppModel::userChanged, this, &ArticleView::syncToolbar);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &ArticleView::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &ArticleView::sync);
    sync();
    load();
}

ArticleView::~ArticleView() { m_stop.request_stop(); }

ArticleView::State ArticleView::state() const { return ReadingStack::state(m_article.has_value(), m_failure); }

ReportSheet *ArticleView::reportSheet() const { return m_reportSheet.data(); }

QString ArticleView::title() const { return m_article ? m_article->title : QString(); }

bool ArticleView::hasAddress() const { return m_article && WebLink::isWeb(QUrl(m_article->url)); }

void ArticleView::load()
{
    m_stop.request_stop();
    m_stop = std::stop_source();
    run(QPointer<ArticleView>(this), m_model.reader(), m_id, m_stop.get_token(), ++m_generation);
}

QCoro::Task<void> ArticleView::run(QPointer<ArticleView> view, PellarKit::PellarXService reader, QString id,
                                   std::stop_token stop, quint64 generation)
{
    std::exception_ptr failure;
    try {
        PellarKit::XArticleDetail article = co_await reader.article(id, stop);
        if (view && view->m_generation == generation)
            view->loaded(std::move(article));
        co_return;
    } catch (const PellarKit::CancellationError &) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (view && view->m_generation == generation)
        view->failed(failure);
}

void ArticleView::loaded(PellarKit::XArticleDetail article)
{
    const bool same = m_article && *m_article == article;
    m_article = std::move(article);
    m_failure = nullptr;
    if (!m_counted) {
        m_counted = true;
        countRead(m_model.reader(), m_id);
    }
    if (!same) {
        m_shownState.reset();
        sync();
        emit titleChanged();
    }
}

void ArticleView::failed(std::exception_ptr error)
{
    if (m_article) {
        m_model.showToast(PellarKit::ErrorText::of(error));
        return;
    }
    m_failure = error;
    m_shownState.reset();
    sync();
}

void ArticleView::sync()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, resolved(Palette::paper(), DesktopAppearance::shared().appearance()));
    setPalette(palette);
    syncToolbar();

    const State now = state();
    if (m_shownState == now)
        return;
    m_shownState = now;
    QWidget *next = nullptr;
    int scrolled = 0;
    if (m_scroll)
        scrolled = m_scroll->verticalScrollBar()->value();
    m_scroll = nullptr;
    m_page = nullptr;
    switch (now) {
    case State::shown: {
        const auto language = ContentLanguage::detect(m_article->title + QLatin1Char('\n') + m_article->content,
                                                      PellarKit::L10n::language());
        m_page = new ArticlePage(
            m_model, *m_article, language, [this] { showReport(); }, m_navigate, nullptr, m_settings);
        m_scroll = ReadingStack::scrollArea(QStringLiteral("article.scroll"));
        m_scroll->setWidget(m_page);
        m_scroll->verticalScrollBar()->setSingleStep(40);
        // A refreshed article keeps the reader's place as far as it can.
        m_scroll->verticalScrollBar()->setValue(scrolled);
        next = m_scroll;
        break;
    }
    default:
        next = ReadingStack::stateView(now, m_failure, [self = QPointer<ArticleView>(this)] {
            if (self)
                self->load();
        });
        break;
    }
    ReadingStack::swapIn(*m_content, m_current, next);
}

void ArticleView::setBack(Back back)
{
    m_backAction = std::move(back);
    syncToolbar();
}

void ArticleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncToolbar();
}

void ArticleView::syncToolbar()
{
    m_back->setVisible(m_backAction.available && m_backAction.available());
    ReadingToolbar::dress(*m_back, *m_share, *m_more, devicePixelRatioF());
    m_share->setText(L("x.share"));
    m_more->setText(L("more"));
    const bool enabled = hasAddress();
    m_share->setEnabled(enabled);
    m_more->setEnabled(enabled);
}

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
