#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace PellarX {

// A small spinning progress mark, drawn in one colour; it turns only while
// shown.
class BusySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BusySpinner)

    void setColor(const QColor &color);

    // Eight strokes around a centre, the one at step brightest.
    static void paint(QPainter &painter, const QRectF &box, const QColor &color, int step);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_step = 0;
    QTimer *m_timer;
};

} // namespace PellarX
