/*
 * Implements a minimal HTTP client on a loopback TCP socket. sendRaw opens a Connection, writes
 * the request text unchanged, reads until the stream ends and lets parseReply split the bytes into
 * status, headers and body. Failures surface as false, an empty string or status 0 rather than as
 * exceptions.
 */
#include "RawHttp.h"

#include "support/SampleService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PellarTest {

Connection::Connection(unsigned short port)
    : sock_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // Limits each recv to ten seconds of silence, not the whole read, so a service that never
    // closes cannot hang a test.
    timeval timeout{10, 0};
    setsockopt(sock_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(sock_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

Connection::~Connection() { ::close(sock_); }

bool Connection::send(const std::string &bytes)
{
    std::size_t sent = 0;
    while (connected_ && sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would kill the test process.
        const auto n = ::send(sock_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return connected_;
}

bool Connection::hasDataWithin(int ms)
{
    pollfd watched{sock_, POLLIN, 0};
    return ::poll(&watched, 1, ms) > 0;
}

std::string Connection::readToEnd()
{
    std::string received;
    char buffer[16 * 1024];
    // Ends on close, error or timeout alike, and returns whatever had arrived by then.
    for (ssize_t n; (n = ::recv(sock_, buffer, sizeof buffer, 0)) > 0;)
        received.append(buffer, size_t(n));
    return received;
}

std::string RawReply::header(const std::string &name) const
{
    // Names must be given in lower case, as parseReply stores them.
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

RawReply parseReply(const std::string &received)
{
    RawReply reply;
    // An interim "100 Continue" comes before the reply itself.
    std::string_view raw = received;
    while (raw.starts_with("HTTP/1.1 1") && raw.find("\r\n\r\n") != std::string_view::npos)
        raw.remove_prefix(raw.find("\r\n\r\n") + 4);
    const auto headEnd = raw.find("\r\n\r\n");
    // Twelve characters are the shortest usable status line: in "HTTP/1.1 404" the code starts at
    // offset 9.
    if (raw.size() < 12 || headEnd == std::string::npos)
        return reply;
    reply.status = std::stoi(std::string(raw.substr(9, 3)));
    std::size_t lineStart = raw.find("\r\n") + 2;
    while (lineStart < headEnd) {
        const auto lineEnd = raw.find("\r\n", lineStart);
        const std::string line(raw.substr(lineStart, lineEnd - lineStart));
        const auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        lineStart = lineEnd + 2;
    }
    reply.body = std::string(raw.substr(headEnd + 4));
    if (reply.headers.contains("content-length"))
        reply.cutShort = reply.body.size() < std::stoul(reply.headers["content-length"]);
    return reply;
}

std::string rawRequest(const std::string &method, const std::string &target,
                       const std::vector<std::string> &headerLines, const std::optional<std::string> &body)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto &line : headerLines)
        text += line + "\r\n";
    // An empty body still gets Content-Length: 0; only an absent one gets no length.
    if (body)
        text += "Content-Length: " + std::to_string(body->size()) + "\r\n";
    return text + "\r\n" + body.value_or("");
}

RawReply sendRaw(const SampleService &service, const std::string &raw)
{
    Connection connection(service.port());
    EXPECT_TRUE(connection.send(raw));
    return parseReply(connection.readToEnd());
}

} // namespace PellarTest
