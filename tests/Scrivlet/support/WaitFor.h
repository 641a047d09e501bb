#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

// Runs a local event loop in short slices until the condition holds. The
// limit only stops a test that would otherwise hang; nothing asserts how
// long a wait took.
namespace ScrivletTest {

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop slice;
        QTimer::singleShot(10, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return true;
}

// Lets the event loop run for a while; for checking that something does not
// happen.
inline void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace ScrivletTest
