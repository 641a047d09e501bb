#pragma once

#include <QWidget>

namespace PellarX {

// Placeholder text lines while text loads: 11 pixels high, 14 apart, 25
// pixels per line in all. Clicks pass through; it appears only late.
class SkeletonLines final : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 11;
    static constexpr int lineSpacing = 14;

    explicit SkeletonLines(int count, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SkeletonLines)

    int count() const { return m_count; }
    static double widthFraction(int line);
    static QRectF lineRect(int line, int width);

    QSize sizeHint() const override { return {320, m_count * (lineHeight + lineSpacing)}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
};

} // namespace PellarX
