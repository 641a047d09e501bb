/*
 * Paints a wheel of twelve fading spokes and advances it by one spoke per timer tick. Showing the
 * widget starts the timer and hiding it stops the timer; m_step survives in between, so the wheel
 * resumes where it stood. timerEvent() moves m_step and requests a repaint, and paintEvent()
 * derives each spoke's opacity from it.
 */
#include "MarkdownBusyIndicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace Scrivlet {

namespace {

constexpr int spokes = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int stepMs = 80;

} // namespace

MarkdownBusyIndicator::MarkdownBusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MarkdownBusyIndicator::sizeHint() const { return {32, 32}; }

void MarkdownBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(std::max<qreal>(2, side / 12));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is the darkest; the ones behind it fade.
        const int age = (m_step - i + spokes) % spokes;
        // With m_step 3, spoke 3 has age 0 and is opaque, spoke 2 has age 1, and spoke 4 has age
        // 11 and an opacity of 0.25.
        color.setAlphaF(1.0 - 0.75 * age / (spokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        painter.restore();
    }
}

void MarkdownBusyIndicator::showEvent(QShowEvent *) { m_timer.start(stepMs, this); }

void MarkdownBusyIndicator::hideEvent(QHideEvent *) { m_timer.stop(); }

void MarkdownBusyIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % spokes;
    update();
}

} // namespace Scrivlet
