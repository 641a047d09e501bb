#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

// The interface's symbols by their symbol names ("newspaper", "globe",
// "arrow.down.circle" ...): line drawings of one SVG set, tinted in one
// colour and drawn for the device pixel ratio they land on. The build's
// symbol table (look/symbols/Symbols.cmake) gives each name its drawing.
namespace PellarX::SymbolIcon {

// The resource path of a symbol's drawing; a symbol without one gives a path
// that does not exist.
QString resourcePath(const QString &symbol);
bool exists(const QString &symbol);

// A symbol without a drawing draws nothing.
QPixmap pixmap(const QString &symbol, int size, const QColor &colour, qreal devicePixelRatio = 1);
void paint(QPainter &painter, const QString &symbol, const QRect &rect, const QColor &colour);
// Drawn afresh for every size and pixel ratio it is asked for.
QIcon icon(const QString &symbol, const QColor &colour);

} // namespace PellarX::SymbolIcon
