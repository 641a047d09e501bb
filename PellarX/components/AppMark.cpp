/*
 * Paints a square picture from the application's resources, clipped to a rounded square. The
 * picture is looked up by name on each paint, and when none is found nothing is drawn, though the
 * widget keeps its fixed size.
 */
#include "AppMark.h"

#include <QPainter>
#include <QPainterPath>

namespace PellarX {

AppMark::AppMark(int size, QString image, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_image(std::move(image))
{
    setObjectName(QStringLiteral("appMark"));
    setFixedSize(size, size);
    // Clicks fall through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPixmap AppMark::image(const QString &name) { return QPixmap(QStringLiteral(":/pellarx/marks/%1.png").arg(name)); }

void AppMark::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = image(m_image);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // A 40-pixel mark gets corners of radius 9.
    clip.addRoundedRect(QRectF(0, 0, m_size, m_size), cornerRadius(m_size), cornerRadius(m_size));
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, m_size, m_size), pixmap);
}

} // namespace PellarX
