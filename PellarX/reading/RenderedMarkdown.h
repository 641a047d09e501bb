#pragma once

#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/render/MarkdownRenderEvent.h>

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollBar;
class QWebEnginePage;

namespace Scrivlet {
class MarkdownRenderView;
}

namespace PellarX {

class SkeletonLines;

// A Markdown text rendered inside a page that scrolls as a whole: the widget
// is exactly as tall as the rendered document says it is, so text above and
// below it scrolls along with it, and it shows five skeleton lines until the
// first height arrives.
//
// A web view as tall as a long document cannot be painted (the engine keeps
// a surface of the widget's size and gives up past about 16,000 pixels), so
// the web view is only a window onto the document: a tile a few screens
// tall, placed over the part of this widget that the enclosing scroll area
// shows, with the page inside scrolled to the same offset. When the visible
// part nears the tile's edge, the page is scrolled to the new offset first
// and the tile moved once the page says it is there, so the reader never
// sees the tile out of step. Scrolling that starts inside the page (arrow
// keys, a link to an anchor, a selection dragged past the edge) moves the
// outer page by as much. Page keys go to the outer page, which pages by
// what is visible rather than by the tile.
class RenderedMarkdown final : public QWidget {
    Q_OBJECT

public:
    // The height a report must move by before the widget follows it.
    static constexpr double heightTolerance = 0.5;
    static constexpr int skeletonLineCount = 5;

    explicit RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                              QWidget *parent = nullptr);
    explicit RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                              Scrivlet::MarkdownRenderPackages packages, QWidget *parent = nullptr);
    // With the view ReadyRenderView keeps for readyKey when there is one
    // (else a new one), handed back to it when this widget goes.
    explicit RenderedMarkdown(const QString &markdown, Scrivlet::MarkdownRenderOptions options, const QString &readyKey,
                              QWidget *parent = nullptr);
    ~RenderedMarkdown() override;
    Q_DISABLE_COPY_MOVE(RenderedMarkdown)

    // Hands the view a new text; the page stays.
    void setMarkdown(const QString &markdown);

    // Where the reader is in the text: the block at the top of the
    // enclosing view and how far down into it (0 to 1) that top is.
    struct Place final {
        int block;
        double fraction;
    };
    // Asks the page for the place at the top of the enclosing view; done
    // gets none (at once) when that top is not inside the rendered text.
    void readPlace(std::function<void(std::optional<Place>)> done);
    const std::optional<Place> &keptPlace() const { return m_keptPlace; }
    // Scrolls the enclosing view so that place is at its top once the page
    // has rendered, and again while its layout settles, until the reader
    // scrolls (a wheel, a key or a press in the page or on its bar).
    void keepPlace(Place place);

    // The last height taken from the page; 0 until the first report.
    double contentHeight() const { return m_height; }
    bool showsSkeleton() const { return m_height < 1; }
    // Whether the view came ready from ReadyRenderView.
    bool tookReadyView() const { return m_tookReadyView; }
    Scrivlet::MarkdownRenderView &renderView() const { return *m_view; }
    // Where the web view sits in this widget, and how far its page is
    // scrolled (the tile's top, in document pixels).
    QRect tileGeometry() const;
    int tileTop() const { return m_tileTop; }

    // The stored height after a report: the report when it differs from the
    // stored one by more than the tolerance, else the stored one.
    static double followedHeight(double stored, double reported);
    // The tile's top for a visible range [visibleTop, visibleBottom) of a
    // document `height` tall, with a tile `tileHeight` tall: the visible
    // range centred in the tile, kept inside the document.
    static int tileTopFor(int visibleTop, int visibleBottom, int height, int tileHeight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every event of the render view, after this widget took its height.
    void renderEvent(const Scrivlet::MarkdownRenderEvent &event);
    void contentHeightChanged(double height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A page of its own for the text.
    void makeView(const QString &markdown, Scrivlet::MarkdownRenderOptions options,
                  Scrivlet::MarkdownRenderPackages packages);
    void setUp(Scrivlet::MarkdownRenderView *view);
    void adopt(Scrivlet::MarkdownRenderView *view, const QString &markdown);
    void handle(const Scrivlet::MarkdownRenderEvent &event);
    void attachToPage();
    void findScrollArea();
    // The part of this widget the scroll area shows, in this widget's
    // coordinates; the whole widget without a scroll area.
    std::pair<int, int> visibleRange() const;
    int tileHeight() const;
    void updateTile();
    void placeTile(int top);
    void scrollPageTo(int top);
    void pageScrolled(double y);
    void autoScrollStep();
    bool forwardPageKey(QKeyEvent *event);
    // The top of the enclosing view in this widget's coordinates, unclamped.
    int viewTop() const;
    void findPlace();
    void scrollToPlace();

    Scrivlet::MarkdownRenderView *m_view;
    SkeletonLines *m_skeleton;
    const QString m_readyKey;
    bool m_tookReadyView = false;
    // A view taken ready: what its page says before it answered a first
    // question is about what it showed before, and is dropped.
    bool m_fenced = false;
    double m_height = 0;
    // The enclosing scroll area's viewport and vertical bar.
    QPointer<QWidget> m_viewport;
    QPointer<QScrollBar> m_scrollBar;
    QPointer<QWebEnginePage> m_page;
    QPointer<QWidget> m_pageWidget;
    int m_tileTop = 0;
    // A page scroll asked for and not yet seen on the page.
    std::optional<int> m_requestedTop;
    quint64 m_scrollGeneration = 0;
    // The furthest the page scrolls, for a document and tile height.
    struct PageLimit final {
        int documentHeight;
        int tileHeight;
        int top;
    };
    std::optional<PageLimit> m_pageLimit;
    // The place kept across a new page until the reader scrolls, and where
    // it was last found on the page (in this widget's coordinates).
    std::optional<Place> m_keptPlace;
    std::optional<int> m_placeTop;
    int m_placeStill = 0;
    int m_placeLooks = 0;
    QTimer m_placeTimer;
    quint64 m_placeGeneration = 0;
    // Selection dragged past the visible part of the page.
    QTimer m_autoScroll;
    QPoint m_dragGlobal;
};

} // namespace PellarX
