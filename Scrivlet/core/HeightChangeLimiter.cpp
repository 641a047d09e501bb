#include "HeightChangeLimiter.h"

#include <chrono>
#include <cmath>

namespace Scrivlet {

namespace {

constexpr double smallestChange = 0.5;

} // namespace

double HeightChangeLimiter::uptime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HeightChangeLimiter::Step HeightChangeLimiter::report(double height, bool isStreaming, double interval, double now)
{
    if (!(height >= 0))
        return {};
    if (std::abs(height - m_reportedHeight) < smallestChange) {
        reset();
        return {};
    }
    if (isStreaming && interval > 0 && now < m_reportedAt + interval) {
        m_pendingHeight = height;
        if (m_timerArmed)
            return {};
        m_timerArmed = true;
        return {std::nullopt, m_reportedAt + interval - now};
    }
    m_reportedHeight = height;
    m_reportedAt = now;
    reset();
    return {height, std::nullopt};
}

std::optional<double> HeightChangeLimiter::fire(double now)
{
    m_timerArmed = false;
    if (!m_pendingHeight)
        return std::nullopt;
    const double height = *m_pendingHeight;
    m_pendingHeight.reset();
    m_reportedHeight = height;
    m_reportedAt = now;
    return height;
}

void HeightChangeLimiter::reset()
{
    m_pendingHeight.reset();
    m_timerArmed = false;
}

void HeightChangeLimiter::noteRendered(double height, double now)
{
    reset();
    if (height >= 0) {
        m_reportedHeight = height;
        m_reportedAt = now;
    }
}

} // namespace Scrivlet
