#include "MarkdownWebView.h"

#include "MarkdownFontInstallation.h"
#include "MarkdownRenderKit.h"
#include "MarkdownResourceSchemeHandler.h"
#include "MarkdownWebPage.h"

#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWheelEvent>

namespace Scrivlet {

namespace {

bool isRemovable(const QAction *action, const QWebEnginePage &page)
{
    using P = QWebEnginePage;
    static const P::WebAction removed[] = {
        P::Reload, P::ReloadAndBypassCache, P::Back, P::Forward, P::Stop,
        P::OpenLinkInThisWindow, P::OpenLinkInNewWindow, P::OpenLinkInNewTab, P::OpenLinkInNewBackgroundTab,
        P::DownloadLinkToDisk, P::DownloadImageToDisk, P::DownloadMediaToDisk,
        P::ViewSource, P::SavePage, P::InspectElement,
    };
    for (const auto webAction : removed) {
        if (page.action(webAction) == action)
            return true;
    }
    return false;
}

} // namespace

MarkdownWebView::MarkdownWebView(MarkdownRenderPackages packages, const QList<MarkdownFont> &fonts,
                                 bool servesDiagrams, QWidget *parent)
    : QWebEngineView(parent), m_profile(new QWebEngineProfile(this)), m_page(nullptr)
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_profile->installUrlSchemeHandler(
        MarkdownRenderKit::resourceScheme(),
        new MarkdownResourceSchemeHandler(std::move(packages), servesDiagrams, m_profile));
    MarkdownFontInstallation::install(fonts, *m_profile);

    m_page = new MarkdownWebPage(m_profile, this);
    setPage(m_page);
}

MarkdownWebView::~MarkdownWebView()
{
    delete m_page;
    delete m_profile;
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
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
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
        copy.setAccepted(false);
        QCoreApplication::sendEvent(outer, &copy);
        if (copy.isAccepted() || outer->isWindow())
            break;
    }
    event->accept();
}

} // namespace Scrivlet
