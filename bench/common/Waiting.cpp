/*
 * Waits inside nested event loops that a single-shot timer ends, so other events are still handled
 * meanwhile.
 */
#include "Waiting.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace BenchWaiting {

bool waitUntil(const std::function<bool()> &done, int ms, int everyMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Checked only between rounds, so a wait can overrun ms by about one round.
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(everyMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace BenchWaiting
