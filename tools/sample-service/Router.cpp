#include "Router.h"

#include "Encoding.h"
#include "Tokens.h"

#include <exception>

namespace PellarSample {

namespace {

std::vector<std::string> split(const std::string &path)
{
    std::vector<std::string> segments;
    std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        segments.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

bool methodMatches(const std::string &routeMethod, const std::string &method)
{
    return routeMethod == "*" || routeMethod == method || (routeMethod == "GET" && method == "HEAD");
}

} // namespace

Router::Route::Route(std::string method, const std::string &pattern, Handler handler)
    : method_(std::move(method))
    , segments_(split(pattern))
    , handler_(std::move(handler))
{
}

Router::Route &Router::Route::requiresSession()
{
    access_ = Access::SessionRequired;
    return *this;
}

Router::Route &Router::Route::ignoresToken()
{
    access_ = Access::TokenIgnored;
    return *this;
}

bool Router::Route::matches(const std::vector<std::string> &segments, std::map<std::string, std::string> &params) const
{
    params.clear();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const auto &expected = segments_[i];
        if (!expected.empty() && expected[0] == '*') {
            std::string rest;
            for (std::size_t k = i; k < segments.size(); ++k)
                rest += (k == i ? "" : "/") + segments[k];
            params[expected.substr(1)] = Encoding::percentDecode(rest, false);
            return true;
        }
        if (i >= segments.size())
            return false;
        const auto actual = Encoding::percentDecode(segments[i], false);
        if (!expected.empty() && expected[0] == ':') {
            if (actual.empty())
                return false;
            params[expected.substr(1)] = actual;
        } else if (expected != actual) {
            return false;
        }
    }
    return segments.size() == segments_.size();
}

Router::Router(const Tokens *tokens)
    : tokens_(tokens)
{
}

Router::Route &Router::route(std::string method, const std::string &pattern, Handler handler)
{
    return routes_.emplace_back(Route(std::move(method), pattern, std::move(handler)));
}

Reply Router::dispatch(Call &call) const
{
    const auto segments = split(call.path);
    const Route *found = nullptr;
    bool pathKnown = false;
    for (const auto &route : routes_) {
        if (!route.matches(segments, call.params))
            continue;
        pathKnown = true;
        if (methodMatches(route.method_, call.method)) {
            found = &route;
            break;
        }
    }
    if (!found) {
        call.params.clear();
        if (pathKnown)
            return Reply::failure(405, "METHOD_NOT_ALLOWED", call.method + " is not allowed on " + call.path);
        return Reply::failure(404, "NOT_FOUND", "no endpoint at " + call.path);
    }
    // matches() of later candidates may have overwritten the params.
    found->matches(segments, call.params);

    if (tokens_ && found->access_ != Access::TokenIgnored) {
        const auto authorization = call.header("authorization");
        if (authorization) {
            static constexpr std::string_view scheme = "Bearer ";
            const bool bearer = authorization->compare(0, scheme.size(), scheme) == 0;
            if (bearer)
                call.token = authorization->substr(scheme.size());
            if (call.token)
                call.userId = tokens_->userFor(*call.token);
            if (!call.userId)
                return Reply::failure(401, "AUTH_SESSION_REQUIRED", "the sign-in token is not valid");
        } else if (found->access_ == Access::SessionRequired) {
            return Reply::failure(401, "AUTH_SESSION_REQUIRED", "sign in to use this endpoint");
        }
    }

    try {
        return found->handler_(call);
    } catch (const BadRequest &error) {
        return Reply::failure(400, error.code(), error.what());
    } catch (const std::exception &error) {
        return Reply::failure(500, "INTERNAL", error.what());
    }
}

} // namespace PellarSample
