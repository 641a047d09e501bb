#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PellarSample {

// Holds the connections that wait for a request head, all on one thread, so
// a client that sends half a head (or nothing) holds no worker: only a
// complete head is handed on. A head that does not end in time, or grows too
// long, is refused here; a connection that ends after a reply has its unread
// rest read away for a moment before it closes, so the client sees the reply
// rather than a reset.
class ConnectionWatch final {
public:
    struct Timeouts {
        std::chrono::milliseconds firstRequest;
        std::chrono::milliseconds keepAlive;
        std::chrono::milliseconds head;
    };
    // A whole head (through its blank line), the bytes read after it, and how
    // many requests the connection has had before.
    using Dispatch = std::function<void(int sock, std::string head, std::string rest, std::size_t served)>;
    // The raw reply for a status the watch refuses a head with.
    using Refusal = std::function<std::string(int status)>;

    static constexpr std::size_t longestHead = 64 * 1024;

    ConnectionWatch(Timeouts timeouts, Dispatch dispatch, Refusal refusal);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // Takes the connection until its next head is complete; `buffered` are
    // bytes of it already read. Safe from any thread.
    void await(int sock, std::string buffered, std::size_t served);
    // Ends the connection once the client has stopped sending.
    void close(int sock);
    // Closes every connection; later ones are closed at once.
    void stop();

private:
    struct Entry {
        bool draining = false;
        std::string buffered;
        std::size_t served = 0;
        std::chrono::steady_clock::time_point deadline;
    };
    using Clock = std::chrono::steady_clock;

    void run();
    void add(int sock, Entry entry);
    // False when the entry is done with (handed on, refused or closed).
    bool examine(int sock, Entry &entry);
    void refuse(int sock, Entry &entry, int status);
    void wake();

    const Timeouts timeouts_;
    const Dispatch dispatch_;
    const Refusal refusal_;
    std::mutex mutex_;
    std::vector<std::pair<int, Entry>> arriving_;
    bool stopped_ = false;
    int wakeFd_ = -1;
    std::map<int, Entry> entries_;
    std::thread thread_;
};

} // namespace PellarSample
