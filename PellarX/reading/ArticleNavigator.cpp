/*
 * Shows articles and authors as a stack of pages with a back bar above it. The first article stays
 * at the bottom; links inside a page call push(), while the back button and the shortcut call
 * pop(). Both end in sync(), which derives the bar from the top page and also runs when a page's
 * title or the desktop appearance changes.
 */
#include "ArticleNavigator.h"

#include "ArticleView.h"
#include "AuthorView.h"
#include "ReportSheet.h"

#include <PellarX/shell/DesktopAppearance.h>
#include <PellarX/shell/Palette.h>
#include <PellarX/shell/SymbolIcon.h>
#include <PellarX/shell/TextStyles.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX {

ArticleNavigator::ArticleNavigator(AppModel &model, QString articleId, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_back(new QToolButton)
    , m_title(new QLabel)
    , m_pages(new QStackedWidget)
    , m_root(nullptr)
{
    setObjectName(QStringLiteral("articleNavigator"));
    m_back->setObjectName(QStringLiteral("detail.back"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(16, 16));
    m_title->setObjectName(QStringLiteral("detail.title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::headline());
    connect(m_back, &QToolButton::clicked, this, &ArticleNavigator::pop);
    auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // Alt+Left works only while the focus is in this widget or one of its children, so it does not
    // take the key from the rest of the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &ArticleNavigator::pop);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 0);
    bar->setSpacing(6);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    // The button, label and page stack were created without a parent; adding them to the layout of
    // this widget makes it their owner.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(bar);
    outer->addWidget(m_pages, 1);

    m_root = new ArticleView(model, std::move(articleId), [this](const Route &route) { push(route); });
    connect(m_root, &ArticleView::titleChanged, this, &ArticleNavigator::sync);
    m_pages->addWidget(m_root);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &ArticleNavigator::sync);
    sync();
}

// The root page is not counted: after opening an author and then an article from the root, there
// are three pages and the depth is 2.
int ArticleNavigator::depth() const { return m_pages->count() - 1; }

QWidget *ArticleNavigator::top() const { return m_pages->widget(m_pages->count() - 1); }

// The page gets a callback to this same method, so it can open further pages on top of itself. The
// callback holds a bare this, which suits pages owned by m_pages and thus by the navigator.
void ArticleNavigator::push(const Route &route)
{
    const Navigate navigate = [this](const Route &next) { push(next); };
    QWidget *page = nullptr;
    if (route.kind == Route::Kind::article) {
        auto *view = new ArticleView(m_model, route.id, navigate);
        connect(view, &ArticleView::titleChanged, this, &ArticleNavigator::sync);
        page = view;
    } else {
        auto *view = new AuthorView(m_model, route.id, route.name, navigate);
        connect(view, &AuthorView::titleChanged, this, &ArticleNavigator::sync);
        page = view;
    }
    m_pages->addWidget(page);
    // addWidget() does not switch to the new page while another one is current, so it is selected
    // explicitly.
    m_pages->setCurrentWidget(page);
    sync();
}

void ArticleNavigator::pop()
{
    if (depth() == 0)
        return;
    // removeWidget() takes the page out of the stack but does not delete it. Deletion waits for
    // the event loop, so an event still being handled in the page can finish first.
    QWidget *page = top();
    m_pages->removeWidget(page);
    page->deleteLater();
    m_pages->setCurrentIndex(m_pages->count() - 1);
    sync();
}

// Reads only the top page, so a title change in a covered page does not alter the bar. At depth 0
// the button and title are hidden.
void ArticleNavigator::sync()
{
    QWidget *page = top();
    QString title;
    if (auto *article = qobject_cast<ArticleView *>(page))
        title = article->title();
    else if (auto *author = qobject_cast<AuthorView *>(page))
        title = author->title();
    m_title->setText(depth() > 0 ? title : QString());
    const Appearance appearance = DesktopAppearance::shared().appearance();
    // The colour is drawn into the pixmap, so a change of appearance needs a new icon.
    m_back->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("chevron.left"), 16,
                                             resolved(Palette::inkSoft(), appearance), devicePixelRatioF())));
    m_back->setVisible(depth() > 0);
    m_title->setVisible(depth() > 0);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, resolved(Palette::ink(), appearance));
    m_title->setPalette(palette);
    setAutoFillBackground(true);
    // The local variable palette hides the method of that name, hence this->palette(). The Window
    // colour is painted because autoFillBackground is on.
    QPalette own = this->palette();
    own.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    setPalette(own);
}

} // namespace PellarX
