#include "ShutdownWatch.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace PellarSample {

ShutdownWatch::ShutdownWatch(bool watchStdin, std::function<void()> stop)
    : stop_(std::move(stop))
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        throw std::runtime_error("cannot block the stop signals");
    signalFd_ = signalfd(-1, &signals, SFD_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || wakeFd_ < 0)
        throw std::runtime_error("cannot watch the stop signals");
    thread_ = std::thread([this, watchStdin] { run(watchStdin); });
}

ShutdownWatch::~ShutdownWatch()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(signalFd_);
    close(wakeFd_);
}

void ShutdownWatch::run(bool watchStdin)
{
    std::array<pollfd, 3> watched{{
        {signalFd_, POLLIN, 0},
        {wakeFd_, POLLIN, 0},
        {watchStdin ? STDIN_FILENO : -1, POLLIN, 0},
    }};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[1].revents != 0)
            return;
        if (watched[0].revents != 0)
            break;
        if (watched[2].revents != 0) {
            std::array<char, 256> discarded{};
            if (read(STDIN_FILENO, discarded.data(), discarded.size()) <= 0)
                break;
        }
    }
    stop_();
}

} // namespace PellarSample
