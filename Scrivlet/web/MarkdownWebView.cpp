/*
 * Hosts the render page in a web view whose page and profile are built, replaced and destroyed as
 * a pair. makeProfile() prepares a profile with its scheme handler and fonts; the constructor and
 * renewPage() both put a new page on such a profile. Input handling stands apart from that: the
 * engine's context menu is trimmed before it pops up, and while scrolling is off, wheel events
 * caught on the view or on the engine's child widget are sent on to the enclosing widgets.
 */
#include "MarkdownWebView.h"

#include "MarkdownFontInstallation.h"
#include "MarkdownResourceSchemeHandler.h"
#include "MarkdownWebPage.h"
#include <Scrivlet/core/MarkdownRenderKit.h>

#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWheelEvent>

namespace Scrivlet {

namespace {

// Compares pointers with the page's own actions, so an item's text or language plays no part, and
// an item that is not one of the listed actions stays.
bool isRemovable(const QAction *action, const QWebEnginePage &page)
{
    using P = QWebEnginePage;
    static const P::WebAction removed[] = {
        P::Reload,
        P::ReloadAndBypassCache,
        P::Back,
        P::Forward,
        P::Stop,
        P::OpenLinkInThisWindow,
        P::OpenLinkInNewWindow,
        P::OpenLinkInNewTab,
        P::OpenLinkInNewBackgroundTab,
        P::DownloadLinkToDisk,
        P::DownloadImageToDisk,
        P::DownloadMediaToDisk,
        P::ViewSource,
        P::SavePage,
        P::InspectElement,
    };
    for (const auto webAction : removed) {
        if (page.action(webAction) == action)
            return true;
    }
    return false;
}

} // namespace

MarkdownWebView::MarkdownWebView(MarkdownRenderPackages packages, const QList<MarkdownFont> &fonts, bool servesDiagrams,
                                 QWidget *parent)
    : QWebEngineView(parent)
    , m_packages(std::move(packages))
    , m_fonts(fonts)
    , m_servesDiagrams(servesDiagrams)
    , m_profile(nullptr)
    , m_page(nullptr)
{
    m_profile = makeProfile();
    m_page = new MarkdownWebPage(m_profile, this);
    setPage(m_page);
}

MarkdownWebView::~MarkdownWebView()
{
    // Both are also children of this view. Left to QObject, they would go in the order they were
    // added, the profile before the page.
    delete m_page;
    delete m_profile;
}

QWebEngineProfile *MarkdownWebView::makeProfile()
{
    auto *profile = new QWebEngineProfile(this);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    // The handler is a child of the profile and goes with it. Each profile gets its own, connected
    // here, so renderPageRefused() keeps working after renewPage().
    auto *resources = new MarkdownResourceSchemeHandler(m_packages, m_servesDiagrams, profile);
    connect(resources, &MarkdownResourceSchemeHandler::renderPageRefused, this, &MarkdownWebView::renderPageRefused);
    profile->installUrlSchemeHandler(MarkdownRenderKit::resourceScheme(), resources);
    MarkdownFontInstallation::install(m_fonts, *profile);
    return profile;
}

MarkdownWebPage &MarkdownWebView::renewPage()
{
    // setPage() may delete the old page. The guarded pointer then reads null and the delete below
    // does nothing; a plain pointer would be deleted twice.
    QPointer<MarkdownWebPage> oldPage = m_page;
    QWebEngineProfile *oldProfile = m_profile;
    // Read before m_page is replaced, because the old page may be gone after setPage().
    const QColor background = m_page->backgroundColor();

    m_profile = makeProfile();
    m_page = new MarkdownWebPage(m_profile, this);
    m_page->setBackgroundColor(background);
    // The view deletes a page it is the parent of when it is given another;
    // either way the old page goes before its profile.
    setPage(m_page);
    delete oldPage.data();
    delete oldProfile;
    return *m_page;
}

void MarkdownWebView::trimContextMenu(QMenu &menu, const QWebEnginePage &page)
{
    for (QAction *action : menu.actions()) {
        if (isRemovable(action, page))
            menu.removeAction(action);
    }
    while (!menu.actions().isEmpty() && menu.actions().constFirst()->isSeparator())
        menu.removeAction(menu.actions().constFirst());
    while (!menu.actions().isEmpty() && menu.actions().constLast()->isSeparator())
        menu.removeAction(menu.actions().constLast());
    // Works on a snapshot, so each item is compared with its neighbour from before this loop. With
    // A, separator, separator, separator, B the second and third separators go and the first
    // stays.
    const QList<QAction *> items = menu.actions();
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (items[i]->isSeparator() && items[i - 1]->isSeparator())
            menu.removeAction(items[i]);
    }
}

void MarkdownWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // The engine's menu is built from its last request; without one there
    // is nothing to show.
    if (!lastContextMenuRequest())
        return;
    QMenu *menu = createStandardContextMenu();
    trimContextMenu(*menu, *page());
    // A menu that was never shown is never closed either, so it has to be deleted here.
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    // popup() returns while the menu is still open, so the menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

void MarkdownWebView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollEnabled)
        QWebEngineView::wheelEvent(event);
    else
        forwardWheel(event);
}

void MarkdownWebView::childEvent(QChildEvent *event)
{
    // The engine draws into a child widget it makes with the page; wheel
    // events go to that child, not to the view.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool MarkdownWebView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on every child widget, but only the focus proxy, the widget the engine draws
    // into, has its wheel events taken. Returning true keeps the engine from scrolling as well.
    if (event->type() == QEvent::Wheel && !m_scrollEnabled && watched == focusProxy()) {
        forwardWheel(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void MarkdownWebView::forwardWheel(QWheelEvent *event)
{
    // A wheel event that is sent, not delivered by the system, reaches only
    // its receiver, so the ancestors are tried in turn until one takes it.
    const QPointF global = event->globalPosition();
    for (QWidget *outer = parentWidget(); outer; outer = outer->parentWidget()) {
        QWheelEvent copy(outer->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                         event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
        // Events start out accepted. Without this, an ancestor that leaves the flag alone would
        // count as having taken the event, and the walk would end there.
        copy.setAccepted(false);
        QCoreApplication::sendEvent(outer, &copy);
        if (copy.isAccepted() || outer->isWindow())
            break;
    }
    // Accepted even when no ancestor took it; otherwise Qt would pass the original on to the
    // parents, which have already seen a copy.
    event->accept();
}

} // namespace Scrivlet
