/*
 * Draws a button's box and label from a Look supplied by the caller, and sets up the font, size
 * and repainting of a button to be drawn that way.
 */
#include "ButtonPainting.h"

#include "DesktopAppearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace PellarX::ButtonPainting {

void paint(QPainter &painter, const QRect &rect, const Look &look, const QString &label, const QFont &font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, so a fade already on the painter still counts: 0.5 there and 0.75 here give
    // 0.375.
    painter.setOpacity(painter.opacity() * look.opacity);
    // Half a pixel in on each side, so the one-pixel outline, centred on the path, covers whole
    // pixels and stays inside the rectangle.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(path, look.fill);
    if (look.outline) {
        QPen pen(*look.outline, 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    painter.setFont(font);
    painter.setPen(look.text);
    painter.drawText(rect.adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

void prepare(QPushButton &button, int weight)
{
    QFont font = button.font();
    font.setPixelSize(13);
    font.setWeight(static_cast<QFont::Weight>(weight));
    button.setFont(font);
    button.setMinimumHeight(minimumHeight);
    button.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button.setCursor(Qt::PointingHandCursor);
    // The button is the context object, so the connection ends with it and the captured pointer is
    // never used afterwards.
    QObject::connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, &button,
                     [target = &button] { target->update(); });
}

} // namespace PellarX::ButtonPainting
