#pragma once

#include <functional>

// Event-loop waits for the end-to-end benchmarks, untimed themselves.
namespace BenchWaiting {

// Runs the event loop until done() holds, asking every everyMs; false when
// ms passed first.
bool waitUntil(const std::function<bool()> &done, int ms, int everyMs = 5);
// Lets the event loop run for ms.
void pause(int ms);

} // namespace BenchWaiting
