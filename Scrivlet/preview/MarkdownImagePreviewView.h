#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <QPointF>

#include <optional>

namespace Scrivlet {

// Shows one image scaled proportionally to fit, and magnified from 1 (the
// fit) to 4 by double-click, Ctrl+wheel, pinch or the zoom keys; a magnified
// image scrolls and can be dragged about.
class MarkdownImagePreviewView final : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownImagePreviewView)

public:
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 4;
    static constexpr double doubleClickZoom = 2.5;

    explicit MarkdownImagePreviewView(QWidget *parent = nullptr);
    ~MarkdownImagePreviewView() override = default;

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    double zoom() const { return m_zoom; }
    // Clamped to the range; the point of the image under anchor (viewport
    // coordinates) stays under it. Nothing happens without an image.
    void setZoom(double zoom, QPointF anchor);
    // At 1: zooms to 2.5 and brings the point (viewport coordinates) to the
    // middle of the view; magnified: back to 1.
    void toggleZoom(QPointF point);

signals:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QSize contentSize() const;
    QRectF imageRect() const;
    QPointF offset() const;
    // Where point (viewport coordinates) lies in the content, as fractions
    // of its width and height.
    QPointF fractionAt(QPointF point) const;
    // Puts the content point at fraction on target (viewport coordinates),
    // or on the middle of the view when there is none.
    void zoomTo(double zoom, QPointF fraction, std::optional<QPointF> target);
    void updateScrollBars();
    void updateCursor();

    QImage m_image;
    // The image already scaled down to the size it is drawn at, since
    // scaling a large photograph on every paint would make scrolling crawl.
    QPixmap m_scaled;
    double m_zoom = minimumZoom;
    std::optional<QPointF> m_dragOrigin;
};

} // namespace Scrivlet
