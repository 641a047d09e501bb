#pragma once

#include "Call.h"
#include "Reply.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace PellarSample {

class Tokens;

// Maps method and path pattern to a handler. Patterns are split at "/";
// ":name" takes one whole segment (percent-decoded, so an id holding "%2F"
// stays one segment) and a final "*name" takes the rest of the path.
class Router final {
public:
    using Handler = std::function<Reply(const Call &)>;

    enum class Access {
        // A bearer token, when sent, must be known; none is fine too.
        TokenChecked,
        // The request must carry a known token.
        SessionRequired,
        // The authorization header is not looked at.
        TokenIgnored,
    };

    class Route final {
    public:
        Route &requiresSession();
        Route &ignoresToken();

    private:
        friend class Router;
        Route(std::string method, const std::string &pattern, Handler handler);
        bool matches(const std::vector<std::string> &segments, std::map<std::string, std::string> &params) const;

        std::string method_;
        std::vector<std::string> segments_;
        Handler handler_;
        Access access_ = Access::TokenChecked;
    };

    // Without tokens, no route checks authorization (the control routes).
    explicit Router(const Tokens *tokens = nullptr);

    // "*" as method takes every method; "GET" also answers HEAD.
    Route &route(std::string method, const std::string &pattern, Handler handler);

    // Fills the call's params, token and user, runs the handler and turns what
    // it throws into failure replies.
    Reply dispatch(Call &call) const;

private:
    const Tokens *tokens_;
    // A deque keeps the references route() hands out valid.
    std::deque<Route> routes_;
};

} // namespace PellarSample
