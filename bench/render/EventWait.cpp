#include "EventWait.h"

#include <QDeadlineTimer>

namespace ScrivletBench {

EventWait::EventWait()
{
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
}

void EventWait::wake() { m_loop.quit(); }

bool EventWait::until(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        m_timeout.start(int(qMax<qint64>(1, deadline.remainingTime())));
        m_loop.exec();
    }
    m_timeout.stop();
    return true;
}

void EventWait::idle(int milliseconds)
{
    m_timeout.start(milliseconds);
    m_loop.exec();
}

} // namespace ScrivletBench
