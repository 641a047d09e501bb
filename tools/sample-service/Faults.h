#pragma once

#include "Fault.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PellarSample {

// The faults tests switched on, and the waits of delayed and stalled
// requests. Thread-safe: stalled requests wait here on their own threads.
class Faults final {
public:
    void add(Fault fault);
    // The first fault that matches, counting one use of it.
    std::optional<Fault> take(const std::string &method, const std::string &rawPath, const std::string &decodedPath);
    nlohmann::json list() const;
    // Removes every fault and releases every wait in progress.
    void clear();
    // Releases every wait, now and later, so the server can shut down.
    void stop();

    // True when the whole time passed; false when released early.
    bool wait(std::chrono::milliseconds duration);

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Fault> faults_;
    std::uint64_t generation_ = 0;
    bool stopped_ = false;
};

} // namespace PellarSample
