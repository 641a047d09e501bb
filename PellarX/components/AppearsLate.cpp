/*
 * Hides a widget behind a zero-opacity effect, which takes no layout space away, and lifts it when
 * a single-shot timer ends. The target's own show and hide events, seen through an event filter,
 * restart and stop that timer.
 */
#include "AppearsLate.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QWidget>

namespace PellarX {

AppearsLate::AppearsLate(QWidget &target, int delayMs)
    : QObject(&target)
    , m_target(target)
    , m_effect(new QGraphicsOpacityEffect(&target))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, [this] { setShown(true); });
    m_effect->setOpacity(0);
    target.setGraphicsEffect(m_effect);
    target.installEventFilter(this);
    // A target already on screen has had its show event, so the wait starts here.
    if (target.isVisible())
        m_timer->start();
}

bool AppearsLate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_target) {
        if (event->type() == QEvent::Show) {
            setShown(false);
            m_timer->start();
        } else if (event->type() == QEvent::Hide) {
            // Without this the timer could run out while the target is hidden.
            m_timer->stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppearsLate::setShown(bool shown)
{
    m_shown = shown;
    m_effect->setOpacity(shown ? 1 : 0);
    // Fully shown, the effect would only cost an offscreen pass.
    m_effect->setEnabled(!shown);
    if (shown)
        m_target.update();
}

} // namespace PellarX
