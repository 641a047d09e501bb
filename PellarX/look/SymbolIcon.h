#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

// The interface's symbols by their symbol names ("newspaper", "globe",
// "arrow.down.circle" ...), drawn from the desktop's symbolic icon theme and
// tinted in one colour. A symbol the theme lacks draws as a small ring, so
// rows keep their shape.
namespace PellarX::SymbolIcon {

// The theme icon a symbol stands for.
QString themeName(const QString &symbol);

QPixmap pixmap(const QString &symbol, int size, const QColor &colour, qreal devicePixelRatio = 1);
void paint(QPainter &painter, const QString &symbol, const QRect &rect, const QColor &colour);

} // namespace PellarX::SymbolIcon
