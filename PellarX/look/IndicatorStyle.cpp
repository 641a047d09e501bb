/*
 * Paints radio buttons and check boxes itself and hands every other primitive to the base proxy
 * style. Both kinds share one inset box, outline and fill; only the shape and the mark on top
 * differ.
 */
#include "IndicatorStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace PellarX {

IndicatorStyle::IndicatorStyle() = default;

void IndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette &palette = option->palette;
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    // The 1 px outline is centred on the box's edge and reaches half a pixel beyond it, so the
    // inset keeps it inside the rect. A 16 px rect gives a 13 px box.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor mark = palette.color(QPalette::Text);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette.color(QPalette::Dark), 1));
    painter->setBrush(palette.color(QPalette::Base));
    if (element == PE_IndicatorRadioButton) {
        painter->drawEllipse(box);
        if (on) {
            // A 13 px box gives a radius of 3.51, a dot about 7 px across.
            const qreal radius = box.width() * 0.27;
            painter->setPen(Qt::NoPen);
            painter->setBrush(mark);
            painter->drawEllipse(box.center(), radius, radius);
        }
    } else {
        painter->drawRoundedRect(box, 3, 3);
        // Without this, drawPath would fill the open check shape with the Base brush still set
        // above.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(mark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = box.width();
        const qreal h = box.height();
        // Tested before State_On, so a box with both flags shows the dash, not the check.
        if (partly) {
            painter->drawLine(QPointF(box.left() + w * 0.25, box.center().y()),
                              QPointF(box.right() - w * 0.25, box.center().y()));
        } else if (on) {
            QPainterPath check;
            check.moveTo(box.left() + w * 0.22, box.top() + h * 0.52);
            check.lineTo(box.left() + w * 0.42, box.top() + h * 0.72);
            check.lineTo(box.left() + w * 0.78, box.top() + h * 0.3);
            painter->drawPath(check);
        }
    }
    painter->restore();
}

} // namespace PellarX
