/*
 * Paints a set number of placeholder rows, each an icon square followed by a bar. The bar's
 * geometry comes from barRect(), the square's is worked out in paintEvent(). Both centre within
 * rowHeight from the same row top, so a change to the row layout has to be made in both.
 */
#include "SkeletonRows.h"

#include "AppearsLate.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace PellarX {

namespace {

constexpr int square = 16;
constexpr int gap = 10;
constexpr double barHeight = 9;

} // namespace

SkeletonRows::SkeletonRows(int count, int inset, QWidget *parent)
    : QWidget(parent)
    , m_count(qMax(0, count))
    , m_inset(inset)
{
    setObjectName(QStringLiteral("skeletonRows"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    new AppearsLate(*this);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, qOverload<>(&QWidget::update));
}

// Repeats after eight rows, so row 9 gets 0.45 like row 1. Rows count from 0 and must not be
// negative.
double SkeletonRows::widthFraction(int row)
{
    static constexpr std::array<double, 8> widths{0.62, 0.45, 0.7, 0.38, 0.55, 0.5, 0.66, 0.42};
    return widths[static_cast<std::size_t>(row % 8)];
}

// For inset 12 and width 300, left is 38 and the area 250, so row 0's bar is 155 wide with its top
// at 25.5. When the insets leave no room, the area is 0.
QRectF SkeletonRows::barRect(int row, int width) const
{
    const double left = m_inset + square + gap;
    const double area = qMax(0.0, width - m_inset - left);
    const double top = topPadding + row * rowHeight + (rowHeight - barHeight) / 2;
    return {left, top, widthFraction(row) * area, barHeight};
}

QSize SkeletonRows::sizeHint() const { return {240, topPadding + m_count * rowHeight}; }

void SkeletonRows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = resolved(Palette::fill(), DesktopAppearance::shared().appearance());
    for (int row = 0; row < m_count; ++row) {
        // Row 0's square runs from 22 to 38, so its middle is at 30, as is the bar's.
        const double top = topPadding + row * rowHeight + (rowHeight - square) / 2.0;
        QPainterPath icon;
        icon.addRoundedRect(QRectF(m_inset, top, square, square), 4, 4);
        painter.fillPath(icon, fill);
        const QRectF bar = barRect(row, width());
        QPainterPath capsule;
        capsule.addRoundedRect(bar, barHeight / 2, barHeight / 2);
        painter.fillPath(capsule, fill);
    }
}

} // namespace PellarX
