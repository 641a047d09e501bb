#pragma once

#include <QWidget>

namespace PellarX {

// Placeholder list rows while a list loads: an icon square and a bar of
// varying width per row. Clicks pass through; it appears only late.
class SkeletonRows final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    static constexpr int topPadding = 8;

    explicit SkeletonRows(int count, int inset, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SkeletonRows)

    int count() const { return m_count; }
    // The share of the bar area that row i's bar fills.
    static double widthFraction(int row);
    // The bar of row i, for a widget of the given width.
    QRectF barRect(int row, int width) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_inset;
};

} // namespace PellarX
