#pragma once

#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/style/MarkdownFont.h>

#include <QList>
#include <QWebEngineView>

class QMenu;
class QWebEngineProfile;

namespace Scrivlet {

class MarkdownWebPage;

// The web view both render controllers host. It owns a private,
// off-the-record profile with the resource scheme handler (render page and,
// when diagrams are on, the diagram script) and the host's fonts, and its
// MarkdownWebPage; renewPage() swaps both for fresh ones. It trims the context menu to what cannot leave the
// document, and with scrolling off hands wheel events to the enclosing
// widgets, so that a view sized to its content scrolls with its container.
class MarkdownWebView final : public QWebEngineView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownWebView)
    Q_PROPERTY(bool scrollEnabled READ isScrollEnabled WRITE setScrollEnabled)

public:
    explicit MarkdownWebView(MarkdownRenderPackages packages, const QList<MarkdownFont> &fonts, bool servesDiagrams,
                             QWidget *parent = nullptr);
    ~MarkdownWebView() override;

    MarkdownWebPage *markdownPage() const { return m_page; }
    QWebEngineProfile *markdownProfile() const { return m_profile; }

    // Deletes the page and its profile and shows a new page, with the same
    // background, in a new profile set up as the first one. Whatever was
    // given to the old page (scripts, channel, connections) goes with it.
    //
    // For a page whose render process died: the engine hands a page's user
    // scripts to each new frame through a table kept per profile and keyed
    // by the frame's address, and navigating a dead page leaves an entry for
    // the dead frame behind. A later frame that happens to be allocated at
    // that address then gets the scripts sent into the dead connection, and
    // its documents come up without them. A page that is never navigated
    // after its process died, in a profile that never saw one die, cannot
    // meet such an entry.
    MarkdownWebPage &renewPage();

signals:
    // The render page could not be served to a load of this view's page.
    void renderPageRefused();

public:
    // On by default; takes effect with the next wheel event.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

    // Removes the items that would navigate, open windows or save files
    // (reload, back, forward, open and download link, image or media, view
    // and save the page, inspect), then separators at either end and
    // separators next to each other.
    static void trimContextMenu(QMenu &menu, const QWebEnginePage &page);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEngineProfile *makeProfile();
    void forwardWheel(QWheelEvent *event);

    const MarkdownRenderPackages m_packages;
    const QList<MarkdownFont> m_fonts;
    const bool m_servesDiagrams;

    // Destroyed explicitly, the page first: a profile must outlive its pages.
    QWebEngineProfile *m_profile;
    MarkdownWebPage *m_page;
    bool m_scrollEnabled = true;
};

} // namespace Scrivlet
