#pragma once

#include <limits>
#include <optional>

namespace Scrivlet {

// Decides which content heights reach a render view's host. Outside
// streaming every change of half a pixel or more passes at once; while a
// document streams in with a positive interval, the first change after a
// quiet interval passes at once and the later ones of that interval fold
// into one trailing report carrying the latest height.
//
// A plain value without a clock or timer of its own: the caller passes the
// time (seconds of uptime, see uptime()) and owns the timer the limiter asks
// for, which keeps the rules testable without waiting. Shared by the
// document and the chat render controllers.
class HeightChangeLimiter final {
public:
    // What the caller must do after a report.
    struct Step final {
        // Raise a height change with this height now.
        std::optional<double> pass;
        // (Re)start the trailing timer to fire after this many seconds. When
        // absent and isTimerArmed() is false, the caller stops its timer.
        std::optional<double> armTimerAfter;
    };

    // Seconds since an arbitrary start, from a monotonic clock.
    static double uptime();

    // A height the page measured. Negative and NaN heights are ignored, as
    // are changes below half a pixel; such a report of the height the host
    // already has also drops a held-back one, which would otherwise arrive
    // later and undo it.
    Step report(double height, bool isStreaming, double interval, double now);

    // The trailing timer went off: the held-back height to raise, if any.
    std::optional<double> fire(double now);

    // Drops the held-back height and the timer; the last reported height
    // stays.
    void reset();

    // A render finished at that height: the host hears of it with the
    // render, so it counts as reported (when it is not negative).
    void noteRendered(double height, double now);

    double reportedHeight() const { return m_reportedHeight; }
    double reportedAt() const { return m_reportedAt; }
    const std::optional<double> &pendingHeight() const { return m_pendingHeight; }
    bool isTimerArmed() const { return m_timerArmed; }

private:
    double m_reportedHeight = -1;
    double m_reportedAt = -std::numeric_limits<double>::max();
    std::optional<double> m_pendingHeight;
    bool m_timerArmed = false;
};

} // namespace Scrivlet
