#include "HttpServer.h"

#include "Call.h"
#include "ConnectionWatch.h"
#include "Encoding.h"
#include "Reply.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PellarSample {

namespace {

// A head that has begun must end within this: a client that stalls halfway
// is refused, and its connection freed, soon.
constexpr std::chrono::milliseconds headTimeout{2000};
// Chunked bodies carry their framing on top of the bytes they deliver.
constexpr std::size_t framingAllowance = 64 * 1024;

thread_local const HttpServer::HeaderFields *currentFields = nullptr;
thread_local bool connectionEnds = false;
thread_local bool pastLimit = false;
std::atomic<std::uint64_t> refusals{0};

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

// Serves the kept head (and what was read after it) first, then reads the
// socket for exactly what httplib asks (it reads bodies by length), so the
// next request's head stays unread. Reading stops past the largest body any
// endpoint takes.
class HeadStream final : public httplib::Stream {
public:
    HeadStream(int sock, std::string head, std::string rest, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock)
        , headSize_(head.size())
        , buffered_(std::move(head) + rest)
        , readTimeoutMs_(readTimeoutMs)
        , writeTimeoutMs_(writeTimeoutMs)
    {
    }

    using httplib::Stream::write;

    bool is_readable() const override
    {
        return offset_ < buffered_.size() || waitFor(sock_, POLLIN, readTimeoutMs_);
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char *ptr, size_t size) override
    {
        const auto bodyRead = offset_ + fromSocket_ - std::min(offset_ + fromSocket_, headSize_);
        if (bodyRead >= Call::maxUploadBytes + framingAllowance) {
            pastLimit = true;
            return -1;
        }
        size = std::min(size, Call::maxUploadBytes + framingAllowance - bodyRead);
        if (offset_ < buffered_.size()) {
            const auto n = std::min(size, buffered_.size() - offset_);
            std::memcpy(ptr, buffered_.data() + offset_, n);
            offset_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!waitFor(sock_, POLLIN, readTimeoutMs_))
            return -1;
        ssize_t n = 0;
        do {
            n = recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        if (n > 0)
            fromSocket_ += static_cast<std::size_t>(n);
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

    // What was read off the socket but not asked for: the start of the next
    // request.
    std::string unread() const { return buffered_.substr(offset_); }

private:
    int sock_;
    std::size_t headSize_;
    std::string buffered_;
    std::size_t offset_ = 0;
    std::size_t fromSocket_ = 0;
    int readTimeoutMs_;
    int writeTimeoutMs_;
};

const char *reason(int status)
{
    switch (status) {
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Bad Request";
    }
}

// A refusal written by hand, for heads httplib never sees.
std::string rawRefusal(int status)
{
    const auto reply = Reply::refusal(status);
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status)
        + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(reply.body.size())
        + "\r\nConnection: close\r\nx-request-id: " + HttpServer::refusalId() + "\r\n\r\n" + reply.body;
}

} // namespace

HttpServer::HttpServer(std::size_t workers)
    : workerCount_(workers)
{
    // httplib's own workers only hand accepted connections to the watch.
    new_task_queue = [] { return new httplib::ThreadPool(2); };
    set_payload_max_length(Call::maxUploadBytes);
}

HttpServer::~HttpServer()
{
    // Workers still finishing hand their connections to the stopped watch,
    // which closes them; so the watch goes last.
    if (watch_)
        watch_->stop();
    if (workers_)
        workers_->shutdown();
    workers_.reset();
    watch_.reset();
}

int HttpServer::bind(const std::string &host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of 5: a burst of clients would see
    // their connections dropped and retried a second later.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool HttpServer::listen_after_bind()
{
    // Threads start here, not earlier, so that they inherit the signal mask
    // the program sets up after making the server.
    workers_ = std::make_unique<httplib::ThreadPool>(workerCount_);
    const ConnectionWatch::Timeouts timeouts{
        std::chrono::milliseconds(milliseconds(read_timeout_sec_, read_timeout_usec_)),
        std::chrono::seconds(keep_alive_timeout_sec_), headTimeout};
    watch_ = std::make_unique<ConnectionWatch>(
        timeouts,
        [this](int sock, std::string head, std::string rest, std::size_t served) {
            workers_->enqueue([this, sock, head = std::move(head), rest = std::move(rest), served] {
                serve(sock, head, rest, served);
            });
        },
        rawRefusal);
    return httplib::Server::listen_after_bind();
}

const HttpServer::HeaderFields &HttpServer::receivedHeaders()
{
    static const HeaderFields none;
    return currentFields ? *currentFields : none;
}

void HttpServer::endConnection() { connectionEnds = true; }

bool HttpServer::bodyPastLimit() { return pastLimit; }

std::string HttpServer::refusalId() { return "err-" + std::to_string(++refusals); }

void HttpServer::stop()
{
    httplib::Server::stop();
    if (watch_)
        watch_->stop();
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    watch_->await(sock, {}, 0);
    return true;
}

void HttpServer::serve(int sock, std::string head, std::string rest, std::size_t served)
{
    const int readTimeoutMs = milliseconds(read_timeout_sec_, read_timeout_usec_);
    const int writeTimeoutMs = milliseconds(write_timeout_sec_, write_timeout_usec_);
    const auto fields = parseFields(head);
    const bool last = served + 1 >= keep_alive_max_count_ || svr_sock_ == INVALID_SOCKET || endsConnection(head, fields);
    currentFields = &fields;
    connectionEnds = false;
    pastLimit = false;
    HeadStream stream(sock, std::move(head), std::move(rest), readTimeoutMs, writeTimeoutMs);
    bool closed = false;
    const bool answered = process_request(stream, last, closed, nullptr);
    currentFields = nullptr;
    if (!answered || closed || last || connectionEnds)
        watch_->close(sock);
    else
        watch_->await(sock, stream.unread(), served + 1);
}

} // namespace PellarSample
