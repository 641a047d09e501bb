#include "Fault.h"

#include "Call.h"

#include <array>
#include <utility>

namespace PellarSample {

namespace {

constexpr std::array<std::pair<std::string_view, Fault::Kind>, 8> kinds{{
    {"delay", Fault::Kind::Delay},
    {"stall", Fault::Kind::Stall},
    {"close_mid_body", Fault::Kind::CloseMidBody},
    {"html_error", Fault::Kind::HtmlError},
    {"status", Fault::Kind::Status},
    {"rate_limit", Fault::Kind::RateLimit},
    {"empty", Fault::Kind::Empty},
    {"not_json", Fault::Kind::NotJson},
}};

BadRequest invalid(const std::string &what) { return BadRequest("fault: " + what, "BAD_FAULT"); }

std::optional<long long> integer(const nlohmann::json &asked, const char *key, long long low, long long high)
{
    if (!asked.contains(key))
        return std::nullopt;
    const auto &value = asked.at(key);
    if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
        throw invalid(std::string("\"") + key + "\" must be an integer from " + std::to_string(low) + " to "
                      + std::to_string(high));
    return value.get<long long>();
}

std::optional<std::string> text(const nlohmann::json &asked, const char *key)
{
    if (!asked.contains(key))
        return std::nullopt;
    if (!asked.at(key).is_string())
        throw invalid(std::string("\"") + key + "\" must be a string");
    return asked.at(key).get<std::string>();
}

int status(const nlohmann::json &asked, int fallback)
{
    return static_cast<int>(integer(asked, "status", 100, 599).value_or(fallback));
}

} // namespace

Fault Fault::fromJson(const nlohmann::json &asked)
{
    if (!asked.is_object())
        throw invalid("the body must be a JSON object");
    Fault fault;
    fault.asked = asked;
    const auto kindName = text(asked, "kind");
    if (!kindName)
        throw invalid("\"kind\" is missing");
    bool known = false;
    for (const auto &[name, kind] : kinds) {
        if (name == *kindName) {
            fault.kind = kind;
            known = true;
        }
    }
    if (!known)
        throw invalid("unknown kind \"" + *kindName + "\"");

    const auto path = text(asked, "path");
    if (!path || path->empty())
        throw invalid("\"path\" is missing");
    fault.path = *path;
    fault.method = text(asked, "method");
    if (const auto times = integer(asked, "times", 1, 1'000'000))
        fault.timesLeft = static_cast<int>(*times);

    const auto ms = integer(asked, "ms", 0, longestWait.count());
    if (fault.kind == Kind::Delay && !ms)
        throw invalid("\"ms\" is missing");
    fault.wait = std::chrono::milliseconds(ms.value_or(longestWait.count()));

    if (asked.contains("headers")) {
        if (!asked.at("headers").is_object())
            throw invalid("\"headers\" must be an object of strings");
        for (const auto &[name, value] : asked.at("headers").items()) {
            if (!value.is_string())
                throw invalid("\"headers\" must be an object of strings");
        }
    }
    if (asked.contains("details") && !asked.at("details").is_object())
        throw invalid("\"details\" must be an object");
    // Validates the remaining fields now rather than at the faulted request.
    (void)fault.cannedReply();
    return fault;
}

bool Fault::matches(const std::string &requestMethod, const std::string &rawPath, const std::string &decodedPath) const
{
    if (method && *method != requestMethod)
        return false;
    if (!path.empty() && path.back() == '*') {
        const auto prefix = std::string_view(path).substr(0, path.size() - 1);
        return rawPath.starts_with(prefix) || decodedPath.starts_with(prefix);
    }
    return path == rawPath || path == decodedPath;
}

std::optional<Reply> Fault::cannedReply() const
{
    std::optional<Reply> reply;
    switch (kind) {
    case Kind::Delay:
    case Kind::Stall:
    case Kind::CloseMidBody:
        return std::nullopt;
    case Kind::HtmlError: {
        const int code = status(asked, 502);
        reply = Reply::text(code,
                            "<!DOCTYPE html>\n<html><head><title>" + std::to_string(code)
                                + " Bad Gateway</title></head><body><h1>Bad Gateway</h1><p>The upstream server did not "
                                  "answer.</p></body></html>\n",
                            "text/html; charset=utf-8");
        break;
    }
    case Kind::Status: {
        const int code = status(asked, 500);
        const auto contentType = text(asked, "content_type");
        if (!asked.contains("body")) {
            reply = Reply::text(code, {}, contentType.value_or(""));
        } else if (asked.at("body").is_string()) {
            reply = Reply::text(code, asked.at("body").get<std::string>(),
                                contentType.value_or("text/plain; charset=utf-8"));
        } else {
            reply = Reply::json(asked.at("body"), code);
            if (contentType)
                reply->contentType = *contentType;
        }
        break;
    }
    case Kind::RateLimit: {
        const auto seconds = integer(asked, "seconds", 0, 86'400).value_or(30);
        reply = Reply::failure(429, "AUTH_RATE_LIMITED", "too many attempts, try again later",
                               asked.value("details", nlohmann::json::object()));
        reply->header("retry-after", std::to_string(seconds));
        break;
    }
    case Kind::Empty:
        reply = Reply::text(status(asked, 200), {}, "application/json");
        break;
    case Kind::NotJson:
        reply = Reply::text(status(asked, 200), text(asked, "body").value_or("this reply is not JSON"),
                            "application/json");
        break;
    }
    if (asked.contains("chunked")) {
        if (!asked.at("chunked").is_boolean())
            throw invalid("\"chunked\" must be true or false");
        reply->chunked = asked.at("chunked").get<bool>();
    }
    if (asked.contains("headers")) {
        for (const auto &[name, value] : asked.at("headers").items())
            reply->header(name, value.get<std::string>());
    }
    return reply;
}

} // namespace PellarSample
