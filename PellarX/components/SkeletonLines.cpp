/*
 * Draws a fixed number of rounded bars whose uneven widths resemble a paragraph. lineRect() gives
 * each bar's place from its index and the widget's width, and the height fixed at construction
 * uses the same line pitch, so the bars fit.
 */
#include "SkeletonLines.h"

#include "AppearsLate.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace PellarX {

SkeletonLines::SkeletonLines(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(qMax(0, count))
{
    setObjectName(QStringLiteral("skeletonLines"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Spacing follows the last line too, so five lines take 125 pixels.
    setFixedHeight(m_count * (lineHeight + lineSpacing));
    new AppearsLate(*this);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, qOverload<>(&QWidget::update));
}

double SkeletonLines::widthFraction(int line)
{
    static constexpr std::array<double, 5> widths{1.0, 0.94, 0.97, 0.88, 0.6};
    return widths[static_cast<std::size_t>(line % 5)];
}

QRectF SkeletonLines::lineRect(int line, int width)
{
    return {0, static_cast<double>(line * (lineHeight + lineSpacing)), widthFraction(line) * width,
            static_cast<double>(lineHeight)};
}

void SkeletonLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = resolved(Palette::fill(), DesktopAppearance::shared().appearance());
    for (int line = 0; line < m_count; ++line) {
        QPainterPath path;
        path.addRoundedRect(lineRect(line, width()), 4, 4);
        painter.fillPath(path, fill);
    }
}

} // namespace PellarX
