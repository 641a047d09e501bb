#pragma once

#include <functional>
#include <thread>

namespace PellarSample {

// Calls `stop` once, from its own thread, on SIGTERM or SIGINT and, when
// asked, when standard input closes (the test runner that started the
// service went away). Construct it before any other thread starts: the
// signals are blocked in the constructing thread, and threads inherit that.
class ShutdownWatch final {
public:
    ShutdownWatch(bool watchStdin, std::function<void()> stop);
    ~ShutdownWatch();

    ShutdownWatch(const ShutdownWatch &) = delete;
    ShutdownWatch &operator=(const ShutdownWatch &) = delete;

private:
    void run(bool watchStdin);

    std::function<void()> stop_;
    int signalFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
};

} // namespace PellarSample
