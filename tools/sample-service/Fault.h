#pragma once

#include "Reply.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace PellarSample {

// One misbehaviour a test asked for, e.g.
// {"path": "/v1/apps/pellar/x", "method": "GET", "kind": "status", "status": 429, "times": 1}.
struct Fault final {
    enum class Kind {
        Delay, // answer normally after "ms"
        Stall, // answer nothing until released (reset, stop, or "ms", at most a minute)
        CloseMidBody, // announce the whole reply, send half of it, close
        HtmlError, // "status" (502) with an HTML page
        Status, // "status", optional "body", "content_type", "headers"
        RateLimit, // 429, "retry-after: <seconds>", AUTH_RATE_LIMITED
        Empty, // 200 with no body at all
        NotJson, // 200 whose body is not JSON
    };

    static constexpr std::chrono::milliseconds longestWait{60'000};

    // Throws BadRequest naming the field that is wrong.
    static Fault fromJson(const nlohmann::json &asked);

    // "path" is compared with the request path (raw or decoded, no query); a
    // final "*" makes it a prefix.
    bool matches(const std::string &method, const std::string &rawPath, const std::string &decodedPath) const;
    // The canned reply of the kinds that replace the endpoint's answer.
    std::optional<Reply> cannedReply() const;

    Kind kind = Kind::Status;
    std::string path;
    std::optional<std::string> method;
    // Absent: until cleared.
    std::optional<int> timesLeft;
    // How long a delay or stall holds the request.
    std::chrono::milliseconds wait{0};
    // The fault as the test sent it, listed back by GET /__control/faults.
    nlohmann::json asked;
};

} // namespace PellarSample
