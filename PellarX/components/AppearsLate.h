#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QTimer;
class QWidget;

namespace PellarX {

// Keeps a placeholder invisible (still laid out) for its first 300 ms on
// screen, then shows it at once: a load that ends sooner never flashes one.
// Each time the widget is shown anew it waits again.
class AppearsLate final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultDelayMs = 300;

    explicit AppearsLate(QWidget &target, int delayMs = defaultDelayMs);
    Q_DISABLE_COPY_MOVE(AppearsLate)

    bool isShown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setShown(bool shown);

    QWidget &m_target;
    QGraphicsOpacityEffect *m_effect;
    QTimer *m_timer;
    bool m_shown = false;
};

} // namespace PellarX
