#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class QPushButton;

namespace PellarX {

// What the two button styles share: a full-width rounded box at least 34
// pixels high with a centred label.
namespace ButtonPainting {

inline constexpr int minimumHeight = 34;
inline constexpr double cornerRadius = 8;

struct Look final {
    QColor fill;
    std::optional<QColor> outline;
    QColor text;
    double opacity = 1;
};

void paint(QPainter &painter, const QRect &rect, const Look &look, const QString &label, const QFont &font);
// Size policy, height, font and repainting on appearance changes.
void prepare(QPushButton &button, int weight);

} // namespace ButtonPainting

} // namespace PellarX
