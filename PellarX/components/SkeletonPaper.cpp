/*
 * Builds the placeholder once from fixed parts: two bars and a SkeletonLines stacked in a plain
 * widget, which a ReadingColumn keeps at reading width. SkeletonPaper updates nothing afterwards;
 * Bar and SkeletonLines each repaint themselves when the appearance changes.
 */
#include "SkeletonPaper.h"

#include "AppearsLate.h"
#include "ReadingColumn.h"
#include "SkeletonLines.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace PellarX {

namespace {

// One rounded bar of fixed size.
class Bar final : public QWidget {
public:
    explicit Bar(int width, int height, double radius)
        : m_radius(radius)
    {
        setFixedSize(width, height);
        // The colour is resolved at paint time, so a repaint is enough to follow a new appearance.
        connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this,
                qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, resolved(Palette::fill(), DesktopAppearance::shared().appearance()));
    }

private:
    double m_radius;
};

} // namespace

SkeletonPaper::SkeletonPaper(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("skeletonPaper"));
    auto *stack = new QWidget;
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 36, 0, 0);
    column->setSpacing(0);
    auto *title = new Bar(260, 24, 6);
    title->setObjectName(QStringLiteral("skeletonTitle"));
    auto *meta = new Bar(170, 10, 4);
    meta->setObjectName(QStringLiteral("skeletonMeta"));
    column->addWidget(title, 0, Qt::AlignLeft);
    column->addSpacing(16);
    column->addWidget(meta, 0, Qt::AlignLeft);
    column->addSpacing(30);
    column->addWidget(new SkeletonLines(5));
    // Takes up the spare height, so the bars stay at the top of a tall page.
    column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The column takes the stack as its child and places it: at 1000 pixels wide the stack is 720
    // wide and starts at x 140.
    layout->addWidget(new ReadingColumn(720, stack));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    new AppearsLate(*this);
}

} // namespace PellarX
