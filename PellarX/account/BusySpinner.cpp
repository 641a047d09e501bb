#include "BusySpinner.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace PellarX {

BusySpinner::BusySpinner(QWidget *parent)
    : QWidget(parent)
    , m_color(Qt::white)
    , m_timer(new QTimer(this))
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_step;
        update();
    });
}

void BusySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusySpinner::paint(QPainter &painter, const QRectF &box, const QColor &color, int step)
{
    const QPointF centre = box.center();
    const double outer = box.width() / 2 - 1;
    for (int i = 0; i < 8; ++i) {
        QColor stroke = color;
        stroke.setAlphaF(static_cast<float>(0.25 + 0.75 * ((i + 8 - step % 8) % 8) / 7.0));
        const QPointF direction(std::cos(i * M_PI / 4), std::sin(i * M_PI / 4));
        QPen pen(stroke, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(centre + direction * (outer * 0.45), centre + direction * outer);
    }
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_color, m_step);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace PellarX
