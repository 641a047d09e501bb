/*
 * Paints a heading by hand instead of with labels, which lets title and hint share one baseline.
 * The constructor and both setters store the texts, while sizeHint() and paintEvent() measure them
 * afresh with the same fonts and the same two spacings. A change to a font or spacing must
 * therefore reach both, or the heading is cut or leaves a gap.
 */
#include "ListHeading.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/TextStyles.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace PellarX {

namespace {

constexpr int topPadding = 6;
constexpr int spacing = 8;

QFont titleFont() { return ReadingFonts::serifFont(15, QFont::DemiBold); }

} // namespace

ListHeading::ListHeading(QString title, std::optional<QString> hint, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_hint(std::move(hint))
{
    setObjectName(QStringLiteral("listHeading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The title is only painted, so assistive tools get it from here; setTitle() keeps the two in
    // step.
    setAccessibleName(m_title);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, qOverload<>(&QWidget::update));
}

void ListHeading::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void ListHeading::setHint(const std::optional<QString> &hint)
{
    m_hint = hint;
    updateGeometry();
    update();
}

QSize ListHeading::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    double width = title.horizontalAdvance(m_title);
    if (m_hint)
        width += spacing + QFontMetricsF(TextStyles::caption()).horizontalAdvance(*m_hint);
    return {static_cast<int>(std::ceil(width)), topPadding + static_cast<int>(std::ceil(title.height()))};
}

// No minimum width: a narrow layout may squeeze the heading, and paintEvent() then elides.
QSize ListHeading::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ListHeading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance appearance = DesktopAppearance::shared().appearance();
    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    const double baseline = topPadding + titleMetrics.ascent();
    const QString shownTitle = titleMetrics.elidedText(m_title, Qt::ElideRight, width());
    painter.setFont(title);
    painter.setPen(resolved(Palette::ink(), appearance));
    painter.drawText(QPointF(0, baseline), shownTitle);
    if (!m_hint)
        return;
    // Starts after the title as shown, not the full one. With a 200-pixel title in a 205-pixel
    // widget, left is 208, so the hint's room is held at 0 rather than -3.
    const double left = titleMetrics.horizontalAdvance(shownTitle) + spacing;
    const QFont caption = TextStyles::caption();
    const QFontMetricsF captionMetrics(caption);
    painter.setFont(caption);
    painter.setPen(resolved(Palette::muted(), appearance));
    painter.drawText(QPointF(left, baseline),
                     captionMetrics.elidedText(*m_hint, Qt::ElideRight, qMax(0.0, width() - left)));
}

} // namespace PellarX
