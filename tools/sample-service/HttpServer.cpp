#include "HttpServer.h"

#include "Encoding.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PellarSample {

namespace {

constexpr std::size_t longestHead = 64 * 1024;
constexpr int stopCheckMs = 50;

thread_local const HttpServer::HeaderFields *currentFields = nullptr;

bool waitFor(int sock, short events, int timeoutMs)
{
    pollfd watched{sock, events, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

int milliseconds(time_t seconds, time_t microseconds) { return static_cast<int>(seconds * 1000 + microseconds / 1000); }

void address(int sock, bool peer, std::string &ip, int &port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto *raw = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? getpeername(sock, raw, &length) : getsockname(sock, raw, &length)) != 0 || storage.ss_family != AF_INET)
        return;
    const auto *inet = reinterpret_cast<const sockaddr_in *>(&storage);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(inet->sin_port);
}

// The head up to and including its blank line, consumed from the socket;
// the body stays there for httplib to read.
std::optional<std::string> readHead(int sock, int timeoutMs)
{
    std::string peeked(longestHead, '\0');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!waitFor(sock, POLLIN, timeoutMs))
            return std::nullopt;
        ssize_t n = 0;
        do {
            n = recv(sock, peeked.data(), peeked.size(), MSG_PEEK);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return std::nullopt;
        const std::string_view seen(peeked.data(), static_cast<std::size_t>(n));
        const auto crlf = seen.find("\r\n\r\n");
        const auto lf = seen.find("\n\n");
        const auto end
            = std::min(crlf == std::string_view::npos ? crlf : crlf + 4, lf == std::string_view::npos ? lf : lf + 2);
        if (end != std::string_view::npos) {
            std::string head(end, '\0');
            ssize_t got = 0;
            do {
                got = recv(sock, head.data(), head.size(), MSG_WAITALL);
            } while (got < 0 && errno == EINTR);
            if (got != static_cast<ssize_t>(head.size()))
                return std::nullopt;
            return head;
        }
        if (seen.size() == longestHead || std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        // Peeked bytes keep the socket readable, so poll() would not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpServer::HeaderFields parseFields(std::string_view head)
{
    HttpServer::HeaderFields fields;
    bool requestLine = true;
    while (!head.empty()) {
        const auto newline = head.find('\n');
        auto line = head.substr(0, newline);
        head = newline == std::string_view::npos ? std::string_view{} : head.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (requestLine) {
            requestLine = false;
            continue;
        }
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos)
            continue;
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        fields.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return fields;
}

// After a request httplib refused, what follows on the connection may be
// that request's unread body, so the connection ends with the reply.
bool endsConnection(std::string_view head, const HttpServer::HeaderFields &fields)
{
    const auto requestLine = head.substr(0, head.find_first_of("\r\n"));
    const auto method = requestLine.substr(0, requestLine.find(' '));
    static constexpr std::string_view served[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
    if (std::find(std::begin(served), std::end(served), method) == std::end(served)
        || (!requestLine.ends_with("HTTP/1.1") && !requestLine.ends_with("HTTP/1.0")))
        return true;

    bool keepAlive = false;
    for (const auto &[name, value] : fields) {
        if (Encoding::lower(name) == "connection") {
            const auto token = Encoding::lower(value);
            if (token.find("close") != std::string::npos)
                return true;
            keepAlive = keepAlive || token.find("keep-alive") != std::string::npos;
        }
    }
    return requestLine.ends_with("HTTP/1.0") && !keepAlive;
}

// Serves the kept head first, then reads the socket for exactly what httplib
// asks (it reads bodies by length), so the next request's head stays unread.
class HeadStream final : public httplib::Stream {
public:
    HeadStream(int sock, std::string head, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock)
        , head_(std::move(head))
        , readTimeoutMs_(readTimeoutMs)
        , writeTimeoutMs_(writeTimeoutMs)
    {
    }

    using httplib::Stream::write;

    bool is_readable() const override { return offset_ < head_.size() || waitFor(sock_, POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (offset_ < head_.size()) {
            const auto n = std::min(size, head_.size() - offset_);
            std::memcpy(ptr, head_.data() + offset_, n);
            offset_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!waitFor(sock_, POLLIN, readTimeoutMs_))
            return -1;
        ssize_t n = 0;
        do {
            n = recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n = 0;
        do {
            n = send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    int sock_;
    std::string head_;
    std::size_t offset_ = 0;
    int readTimeoutMs_;
    int writeTimeoutMs_;
};

} // namespace

const HttpServer::HeaderFields &HttpServer::receivedHeaders()
{
    static const HeaderFields none;
    return currentFields ? *currentFields : none;
}

bool HttpServer::awaitRequest(socket_t sock, int timeoutMs) const
{
    for (int waited = 0; waited < timeoutMs; waited += stopCheckMs) {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        if (waitFor(sock, POLLIN, std::min(stopCheckMs, timeoutMs - waited)))
            return true;
    }
    return false;
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    const int readTimeoutMs = milliseconds(read_timeout_sec_, read_timeout_usec_);
    const int writeTimeoutMs = milliseconds(write_timeout_sec_, write_timeout_usec_);
    const int keepAliveMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
    for (auto left = keep_alive_max_count_; left > 0; --left) {
        const bool first = left == keep_alive_max_count_;
        if (!awaitRequest(sock, first ? readTimeoutMs : keepAliveMs))
            break;
        auto head = readHead(sock, readTimeoutMs);
        if (!head)
            break;
        const auto fields = parseFields(*head);
        const bool last = left == 1 || svr_sock_ == INVALID_SOCKET || endsConnection(*head, fields);
        currentFields = &fields;
        HeadStream stream(sock, std::move(*head), readTimeoutMs, writeTimeoutMs);
        bool closed = false;
        const bool served = process_request(stream, last, closed, nullptr);
        currentFields = nullptr;
        if (!served || closed || last)
            break;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return true;
}

} // namespace PellarSample
