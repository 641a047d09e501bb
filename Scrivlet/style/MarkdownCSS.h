#pragma once

#include <QMarginsF>
#include <QString>

namespace Scrivlet::MarkdownCSS {

// The shortest text that reads back as the same double, whole numbers with
// ".0" ("17.0", "0.5", "28.999999999999996"), exponent form below 1e-4 and
// above 2^54 ("1e-05"). The page's CSS values are written this way.
QString number(double value);

// number(value) followed by "px".
QString px(double value);

// C's "%g": six significant digits, trailing zeros dropped ("1.75", "1").
QString compactNumber(double value);

// Rounded to one decimal place, halves away from zero.
double roundedToTenth(double value);

// The CSS padding shorthand: top, right, bottom, left, each in px.
QString padding(double top, double left, double bottom, double right);
QString padding(const QMarginsF &insets);

} // namespace Scrivlet::MarkdownCSS
