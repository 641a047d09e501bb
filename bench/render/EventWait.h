#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until a condition holds, waking the moment something
// calls wake() rather than polling, so that the time the benchmark reads
// right after a wait is not rounded up to a polling slice. The handlers of
// the events being waited for take their own timestamps and then call
// wake().
namespace ScrivletBench {

class EventWait final {
public:
    EventWait();

    // Quits the running wait so that its condition is checked again.
    void wake();
    // False when the time ran out first.
    bool until(const std::function<bool()> &condition, int timeoutMs);
    // Lets the event loop run for a while, untimed work between samples.
    void idle(int milliseconds);

private:
    QEventLoop m_loop;
    QTimer m_timeout;
};

} // namespace ScrivletBench
