#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PellarTest {

class SampleService;

// One HTTP connection over a raw socket, so the tests control every byte sent
// and see every byte (and the lack of them) that comes back.
class Connection {
public:
    explicit Connection(unsigned short port);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool send(const std::string &bytes);
    bool hasDataWithin(int ms);
    std::string readToEnd();

private:
    int sock_;
    bool connected_ = false;
};

struct RawReply {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    // The body is shorter than its Content-Length.
    bool cutShort = false;

    nlohmann::json document() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string header(const std::string &name) const;
};

RawReply parseReply(const std::string &raw);

// A request with "Connection: close" and, for a body, its Content-Length.
std::string rawRequest(const std::string &method, const std::string &target,
                       const std::vector<std::string> &headerLines = {}, const std::optional<std::string> &body = {});

RawReply sendRaw(const SampleService &service, const std::string &raw);

} // namespace PellarTest
