#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PellarSample {

// Thrown by handlers (or by Call's accessors) for a request the endpoint
// cannot read; the router answers 400 with the given code.
class BadRequest final : public std::runtime_error {
public:
    explicit BadRequest(std::string message, std::string code = "BAD_REQUEST");
    const std::string &code() const { return code_; }

private:
    std::string code_;
};

// One request as endpoints see it: the raw target as received, decoded views
// of it, and what routing and authentication found out.
struct Call final {
    std::string method;
    std::string target;
    std::string path;
    std::string rawQuery;
    std::vector<std::pair<std::string, std::string>> queryItems;
    // Names lower-cased; repeated fields joined with ", ".
    std::map<std::string, std::string> headers;
    std::string body;
    std::map<std::string, std::string> params;
    std::optional<std::string> token;
    std::optional<std::string> userId;
    std::string requestId;

    // Splits the target and decodes the query; everything else is left to the
    // caller.
    static Call fromTarget(std::string method, std::string target);

    std::optional<std::string> header(std::string_view lowerCaseName) const;
    std::optional<std::string> query(std::string_view name) const;
    const std::string &param(const std::string &name) const;
    // Request bodies are read only through here: at most this many bytes and
    // this many levels of arrays and objects, so that nothing that walks a
    // body (reading, copying, writing it back) runs out of stack.
    static constexpr std::size_t maxBodyBytes = 8 << 20;
    static constexpr std::size_t maxBodyDepth = 64;
    // The largest body of any request, uploads included: the most the client
    // reads back as raw bytes (PellarKit's APIClient::Limits::bytes), so
    // nothing is stored that its owner could not fetch again.
    static constexpr std::size_t maxUploadBytes = 64 << 20;

    // The body as a JSON object; throws BadRequest otherwise (also for a body
    // past the limits above). The message never repeats the body.
    nlohmann::json jsonBody() const;
};

} // namespace PellarSample
