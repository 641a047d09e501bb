/*
 * Paints one line of text by hand and cuts it afresh at each paint to the current width, so a
 * resize needs no extra work. setText keeps the full string, and the size hint measures that
 * string uncut.
 */
#include "ElidedLabel.h"

#include <QPainter>

namespace PellarX {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    m_text = text;
    setToolTip(QString());
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const auto metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

// Room for three ellipses whatever the text is, so a layout may squeeze the widget far below the
// width that sizeHint asks for.
QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Drawn as plain text: no markup of a stranger's name is ever read.
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace PellarX
