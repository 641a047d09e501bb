/*
 * One thread polls the sockets that wait for a request head. Other threads hand sockets in through
 * await and close, which queue them in arriving_ under the mutex and wake the poll; run then moves
 * them into entries_, which only that thread touches. A complete head leaves through dispatch_
 * together with its socket. A bad, late or overlong one is answered here and then drained, like a
 * socket given to close. After stop, the thread closes what it holds.
 */
#include "ConnectionWatch.h"

#include "Encoding.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PellarSample {

namespace {

// How long a connection that ends may go on sending before it is closed.
constexpr std::chrono::milliseconds drainTime{1000};

// Returns the offset just past the first blank line: "GET / HTTP/1.1" followed by two CRLFs gives
// 14 + 4 = 18. npos is the largest value, so min picks whichever ending was found, and npos
// remains when there is neither.
std::size_t headEnd(std::string_view seen)
{
    const auto crlf = seen.find("\r\n\r\n");
    const auto lf = seen.find("\n\n");
    return std::min(crlf == std::string_view::npos ? crlf : crlf + 4, lf == std::string_view::npos ? lf : lf + 2);
}

// Every Content-Length field holds digits only; httplib reads anything else
// as 0 and would take the body for the next request.
bool lengthsReadable(std::string_view head)
{
    static constexpr std::string_view name = "content-length:";
    while (!head.empty()) {
        const auto newline = head.find('\n');
        const auto line = head.substr(0, newline);
        head = newline == std::string_view::npos ? std::string_view{} : head.substr(newline + 1);
        if (line.size() < name.size() || Encoding::lower(std::string(line.substr(0, name.size()))) != name)
            continue;
        // Blanks and the line's "\r" are trimmed, so " 12\r" passes as "12", while "+12", "1 2"
        // and an empty value fail.
        auto value = line.substr(name.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
    }
    return true;
}

// Gives up instead of waiting when the socket's buffer is full, since a client that does not read
// would otherwise hold up the watch thread and all its connections. MSG_NOSIGNAL turns a write to
// a closed peer into an error instead of a SIGPIPE.
void sendAll(int sock, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto n = send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

// The thread starts in the last initializer. thread_ must stay the last member declared, or run
// could use members not yet constructed.
ConnectionWatch::ConnectionWatch(Timeouts timeouts, Dispatch dispatch, Refusal refusal)
    : timeouts_(timeouts)
    , dispatch_(std::move(dispatch))
    , refusal_(std::move(refusal))
    , wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , thread_([this] { run(); })
{
}

ConnectionWatch::~ConnectionWatch()
{
    // The order matters: stop wakes the poll so that the join can finish, and the thread uses
    // wakeFd_ until then.
    stop();
    thread_.join();
    ::close(wakeFd_);
}

void ConnectionWatch::await(int sock, std::string buffered, std::size_t served)
{
    Entry entry;
    entry.buffered = std::move(buffered);
    entry.served = served;
    // This limit covers the wait for the first bytes; run swaps in the head limit when bytes reach
    // an empty buffer.
    entry.deadline = Clock::now() + (served == 0 ? timeouts_.firstRequest : timeouts_.keepAlive);
    add(sock, std::move(entry));
}

void ConnectionWatch::close(int sock)
{
    // Ends only the sending side, so the client sees the end of the reply while its remaining
    // bytes can still be read.
    shutdown(sock, SHUT_WR);
    Entry entry;
    entry.draining = true;
    entry.deadline = Clock::now() + drainTime;
    add(sock, std::move(entry));
}

void ConnectionWatch::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake();
}

void ConnectionWatch::add(int sock, Entry entry)
{
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            arriving_.emplace_back(sock, std::move(entry));
            // Marks the socket as handed over. If it is still set below, the watch has stopped and
            // the socket is closed here, outside the lock.
            sock = -1;
        }
    }
    if (sock >= 0) {
        shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return;
    }
    wake();
}

void ConnectionWatch::wake()
{
    // Writes add up in the eventfd counter, so several wakes may merge into one; that is enough
    // because run takes the whole queue at once.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

// The entry stays in the watch as a draining one with a fresh deadline, so the caller must keep
// it.
void ConnectionWatch::refuse(int sock, Entry &entry, int status)
{
    sendAll(sock, refusal_(status));
    shutdown(sock, SHUT_WR);
    entry.draining = true;
    entry.buffered.clear();
    entry.deadline = Clock::now() + drainTime;
}

bool ConnectionWatch::examine(int sock, Entry &entry)
{
    if (entry.draining)
        return true;
    const auto end = headEnd(entry.buffered);
    if (end != std::string::npos && end <= longestHead) {
        auto head = entry.buffered.substr(0, end);
        if (!lengthsReadable(head)) {
            refuse(sock, entry, 400);
            return true;
        }
        // From here the socket belongs to the receiver; returning false tells run to forget it
        // without closing it.
        dispatch_(sock, std::move(head), entry.buffered.substr(end), entry.served);
        return false;
    }
    // Also catches a complete head that ends past the limit, as the buffer is then longer than the
    // limit too.
    if (entry.buffered.size() > longestHead) {
        // With no newline at all, find returns npos, which also counts as too long a line and
        // gives 414.
        const bool lineTooLong = entry.buffered.find('\n') > longestHead;
        refuse(sock, entry, lineTooLong ? 414 : 431);
    }
    return true;
}

void ConnectionWatch::run()
{
    std::vector<pollfd> watched;
    std::vector<char> buffer(16 * 1024);
    for (;;) {
        std::vector<std::pair<int, Entry>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopped_)
                break;
            // The lock is held just for the swap, so await and close never wait for a poll or a
            // dispatch.
            arrived.swap(arriving_);
        }
        // Bytes a connection brought along may already hold its next head.
        for (auto &[sock, entry] : arrived) {
            if (entry.buffered.empty() || examine(sock, entry))
                entries_.emplace(sock, std::move(entry));
        }

        auto next = Clock::now() + std::chrono::seconds(60);
        watched.assign(1, pollfd{wakeFd_, POLLIN, 0});
        for (const auto &[sock, entry] : entries_) {
            watched.push_back(pollfd{sock, POLLIN, 0});
            next = std::min(next, entry.deadline);
        }
        // Rounded up: with 0.4 ms left, poll waits 1 ms instead of returning at once again and
        // again until the deadline. A deadline already past becomes 0 below, as a negative timeout
        // would wait without end.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(0, wait)));
        if (ready < 0 && errno != EINTR)
            break;
        if (watched[0].revents) {
            std::uint64_t count = 0;
            // Resets the counter; otherwise the next poll would return immediately.
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
        }
        const auto now = Clock::now();
        for (std::size_t i = 1; i < watched.size(); ++i) {
            const int sock = watched[i].fd;
            auto &entry = entries_.at(sock);
            bool keep = true;
            if (watched[i].revents) {
                ssize_t n = 0;
                do {
                    n = recv(sock, buffer.data(), buffer.size(), MSG_DONTWAIT);
                } while (n < 0 && errno == EINTR);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    keep = false;
                } else if (n > 0 && !entry.draining) {
                    // The head limit runs from the first byte and later bytes do not extend it, so
                    // sending slowly gains no time.
                    if (entry.buffered.empty())
                        entry.deadline = now + timeouts_.head;
                    entry.buffered.append(buffer.data(), static_cast<std::size_t>(n));
                    keep = examine(sock, entry);
                    if (!keep) {
                        // The receiver may already have passed the same descriptor back through
                        // await. It then waits in arriving_, so this removes only the old entry.
                        entries_.erase(sock);
                        continue;
                    }
                }
            }
            // A head refused just above has a new deadline and is not caught here; a draining
            // entry whose time is up is closed.
            if (keep && now >= entry.deadline) {
                // A head begun and never ended is refused; a connection that
                // sent nothing is just closed.
                if (!entry.draining && !entry.buffered.empty())
                    refuse(sock, entry, 408);
                else
                    keep = false;
            }
            if (!keep) {
                shutdown(sock, SHUT_RDWR);
                ::close(sock);
                entries_.erase(sock);
            }
        }
    }
    for (const auto &[sock, entry] : entries_) {
        shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    entries_.clear();
    std::lock_guard lock(mutex_);
    // The loop leaves on stopped_ before it swaps, so sockets queued just before stop are still
    // here.
    for (const auto &[sock, entry] : arriving_) {
        shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    arriving_.clear();
}

} // namespace PellarSample
