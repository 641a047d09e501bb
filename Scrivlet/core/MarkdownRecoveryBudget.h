#pragma once

#include <deque>

namespace Scrivlet {

// How often a controller brings its page back after the render process
// died: a page that kills its process every time would otherwise be
// reloaded for ever. Shared by the document and the chat controllers; the
// caller passes the time (seconds of uptime).
class MarkdownRecoveryBudget final {
public:
    // A process that dies is replaced this many times within the window;
    // dying once more means giving up (the fallback page).
    static constexpr int maximumRecoveries = 3;
    static constexpr double windowSeconds = 30;

    // Notes a death; true when the page may be loaded again.
    bool noteTermination(double now);

private:
    std::deque<double> m_terminations;
};

} // namespace Scrivlet
