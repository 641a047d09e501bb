/*
 * Shows one image fitted to the viewport and lets the user zoom and drag it. Geometry rests on a
 * content area, the bar-free viewport size times m_zoom, in which the image is centred; the scroll
 * bar values are the viewport's position in that area. Wheel, keys, pinches and double clicks all
 * end in zoomTo(), which resizes the area and then scrolls so that a chosen point lands where it
 * is wanted. Painting reads the same state, so each change only has to request an update.
 */
#include "MarkdownImagePreviewView.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Scrivlet {

namespace {

// One notch of a wheel (120) zooms by about a fifth.
constexpr double wheelZoomBase = 1.0015;
constexpr double keyZoomStep = 1.25;

} // namespace

MarkdownImagePreviewView::MarkdownImagePreviewView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The window's own colour shows around and through the image.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->grabGesture(Qt::PinchGesture);
    setFocusPolicy(Qt::StrongFocus);
}

void MarkdownImagePreviewView::setImage(const QImage &image)
{
    m_image = image;
    // paintEvent() recognises a stale pixmap by its size alone, so without this a new image of
    // equal dimensions would appear as the old one.
    m_scaled = {};
    // Set directly instead of through zoomTo(), so zoomChanged() is not emitted for a new image.
    m_zoom = minimumZoom;
    updateScrollBars();
    updateCursor();
    viewport()->update();
}

// The fraction is taken at the old zoom, before zoomTo() changes it, which keeps the content under
// the anchor in place.
void MarkdownImagePreviewView::setZoom(double zoom, QPointF anchor) { zoomTo(zoom, fractionAt(anchor), anchor); }

// Zooming in passes no target, so the clicked point moves to the middle of the viewport, as far as
// the scroll ranges allow.
void MarkdownImagePreviewView::toggleZoom(QPointF point)
{
    if (m_image.isNull())
        return;
    if (m_zoom > minimumZoom)
        zoomTo(minimumZoom, fractionAt(point), point);
    else
        zoomTo(doubleClickZoom, fractionAt(point), std::nullopt);
}

QSize MarkdownImagePreviewView::contentSize() const
{
    // Measured against the viewport without scroll bars, so that bars
    // coming and going do not change the size of the image.
    const QSize base = maximumViewportSize();
    return {int(std::lround(base.width() * m_zoom)), int(std::lround(base.height() * m_zoom))};
}

// The image's place in content coordinates, before scrolling. An image of 1600 x 900 in a content
// area of 800 x 600 gets the scale min(0.5, 0.667) = 0.5, so it measures 800 x 450 and starts at y
// = 75. Small images are enlarged to fit as well.
QRectF MarkdownImagePreviewView::imageRect() const
{
    const QSizeF content = contentSize();
    if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0 || content.isEmpty())
        return {};
    const double scale = std::min(content.width() / m_image.width(), content.height() / m_image.height());
    const QSizeF size(m_image.width() * scale, m_image.height() * scale);
    return {QPointF((content.width() - size.width()) / 2, (content.height() - size.height()) / 2), size};
}

QPointF MarkdownImagePreviewView::offset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Converts a viewport point into a share of the content area, margins around the image included.
// That share stays the same across zoom levels. An empty area gives the middle instead of a
// division by zero.
QPointF MarkdownImagePreviewView::fractionAt(QPointF point) const
{
    const QSize content = contentSize();
    if (content.isEmpty())
        return {0.5, 0.5};
    const QPointF at = offset() + point;
    return {at.x() / content.width(), at.y() / content.height()};
}

// Brings the given fraction of the content under target, or under the viewport's middle without
// one. A zoom already at its limit returns early, so further pinching there emits nothing.
void MarkdownImagePreviewView::zoomTo(double zoom, QPointF fraction, std::optional<QPointF> target)
{
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    if (m_image.isNull() || zoom == m_zoom)
        return;
    m_zoom = zoom;
    // The ranges must grow first, because a scroll bar clamps setValue() to its current range.
    updateScrollBars();
    // Taken after the bars have settled, which narrows the viewport.
    const QPointF at = target.value_or(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    const QSize content = contentSize();
    // For example, x = 200 in a content 800 wide is the fraction 0.25. At twice the zoom the
    // content is 1600 wide, and scrolling to 400 - 200 = 200 puts that point at x = 200 again.
    horizontalScrollBar()->setValue(int(std::lround(fraction.x() * content.width() - at.x())));
    verticalScrollBar()->setValue(int(std::lround(fraction.y() * content.height() - at.y())));
    updateCursor();
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void MarkdownImagePreviewView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize visible = viewport()->size();
    // At the fit nothing scrolls, even while bars that are about to go still
    // narrow the viewport.
    const bool scrolls = !m_image.isNull() && m_zoom > minimumZoom;
    // New ranges can show or hide the bars, which resizes the viewport and brings resizeEvent()
    // back here. This settles because contentSize() does not depend on the bars. A content 1600
    // wide in a viewport of 785 gives a maximum of 815.
    horizontalScrollBar()->setRange(0, scrolls ? std::max(0, content.width() - visible.width()) : 0);
    verticalScrollBar()->setRange(0, scrolls ? std::max(0, content.height() - visible.height()) : 0);
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
}

// Must be called after each change of m_dragOrigin or m_zoom; a running drag takes precedence over
// the zoom.
void MarkdownImagePreviewView::updateCursor()
{
    if (m_dragOrigin)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (m_zoom > minimumZoom)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}

void MarkdownImagePreviewView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(viewport());
    const QRectF target = imageRect().translated(-offset());
    const qreal ratio = viewport()->devicePixelRatioF();
    // In physical pixels, so the choice between shrinking and enlarging, and the cached pixmap,
    // fit the screen's scaling.
    const QSize deviceSize = (target.size() * ratio).toSize();
    if (deviceSize.width() < m_image.width() && !deviceSize.isEmpty()) {
        // Smooth shrinking is costly, so the result is kept and scrolling merely draws it again.
        // It is remade when the zoom, the window or the screen's scaling changes the size.
        if (m_scaled.size() != deviceSize) {
            m_scaled = QPixmap::fromImage(m_image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            // Makes 1600 physical pixels at a ratio of 2 cover 800 units, matching the target's
            // width.
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(target.topLeft(), m_scaled);
        return;
    }
    // Enlarging: the painter only works on the part being repainted.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

// The zoom factor stays; the content size follows the new viewport, so the ranges have to be
// recomputed.
void MarkdownImagePreviewView::resizeEvent(QResizeEvent *) { updateScrollBars(); }

// The distances are not needed, since paintEvent() reads the position from the bars.
void MarkdownImagePreviewView::scrollContentsBy(int, int) { viewport()->update(); }

void MarkdownImagePreviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_zoom > minimumZoom) {
        // The grabbed point in content coordinates. With the bar at 100 and a press at x = 300 it
        // is 400; moving to x = 250 then sets the bar to 400 - 250 = 150, which keeps that point
        // under the pointer.
        m_dragOrigin = offset() + event->position();
        updateCursor();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void MarkdownImagePreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOrigin) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPointF to = *m_dragOrigin - event->position();
    horizontalScrollBar()->setValue(int(std::lround(to.x())));
    verticalScrollBar()->setValue(int(std::lround(to.y())));
    event->accept();
}

void MarkdownImagePreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragOrigin) {
        m_dragOrigin.reset();
        updateCursor();
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MarkdownImagePreviewView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Cleared before toggleZoom(), whose cursor update would otherwise still show the closed hand.
    m_dragOrigin.reset();
    toggleZoom(event->position());
    event->accept();
}

void MarkdownImagePreviewView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Falls back to pixels for devices that report no angle. A delta of -120 multiplies the zoom
    // by about 0.84, and 0 leaves it unchanged.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    setZoom(m_zoom * std::pow(wheelZoomBase, delta), event->position());
    event->accept();
}

// Keys have no pointer position, so they zoom about the middle. Ctrl+0 asks for exactly that
// modifier; the keypad's 0 carries another one and goes to the base class.
void MarkdownImagePreviewView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(viewport()->width() / 2.0, viewport()->height() / 2.0);
    if (event->matches(QKeySequence::ZoomIn))
        setZoom(m_zoom * keyZoomStep, middle);
    else if (event->matches(QKeySequence::ZoomOut))
        setZoom(m_zoom / keyZoomStep, middle);
    else if (event->key() == Qt::Key_0 && event->modifiers() == Qt::ControlModifier)
        setZoom(minimumZoom, middle);
    else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool MarkdownImagePreviewView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        // Touchpads (libinput through X11 or Wayland) report pinches this way.
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is an increment, so 0.1 enlarges by a tenth.
            setZoom(m_zoom * (1 + gesture->value()), gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            toggleZoom(gesture->position());
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        // Touch screens pinch through the gesture framework.
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // scaleFactor() is relative to the previous step of the pinch, so it multiplies the
            // current zoom. A pinch that only moves its centre is accepted without any effect.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                setZoom(m_zoom * pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint()));
            gestures->accept(pinch);
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace Scrivlet
