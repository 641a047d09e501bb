/*
 * Turns a raw request target and body into the values that handlers read. The target is split and
 * its query decoded once, up front, while the body is parsed anew on each jsonBody call. A missing
 * header or query item is an empty optional, a missing route parameter throws as a programming
 * error, and an unreadable body throws BadRequest.
 */
#include "Call.h"

#include "Encoding.h"

namespace PellarSample {

BadRequest::BadRequest(std::string message, std::string code)
    : std::runtime_error(std::move(message))
    , code_(std::move(code))
{
}

// The path is left undecoded. "/a?x=1&&y" gives the path "/a" and the items (x, "1") and (y, "");
// the empty piece between the ampersands is skipped.
Call Call::fromTarget(std::string method, std::string target)
{
    Call call;
    call.method = std::move(method);
    call.target = std::move(target);
    const auto question = call.target.find('?');
    call.path = call.target.substr(0, question);
    if (question != std::string::npos)
        call.rawQuery = call.target.substr(question + 1);

    std::string_view rest = call.rawQuery;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const auto item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        const auto name = item.substr(0, eq);
        const auto value = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        // Decoding comes after splitting, so an encoded "&" or "=" stays part of its name or
        // value.
        call.queryItems.emplace_back(Encoding::percentDecode(name, true), Encoding::percentDecode(value, true));
    }
    return call;
}

std::optional<std::string> Call::header(std::string_view lowerCaseName) const
{
    const auto it = headers.find(std::string(lowerCaseName));
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

// The first of several items with the same name wins. A name without a value yields an empty
// string, not nullopt.
std::optional<std::string> Call::query(std::string_view name) const
{
    for (const auto &[key, value] : queryItems) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

const std::string &Call::param(const std::string &name) const
{
    const auto it = params.find(name);
    if (it == params.end())
        throw std::logic_error("route has no parameter " + name);
    return it->second;
}

nlohmann::json Call::jsonBody() const
{
    if (body.size() > maxBodyBytes)
        throw BadRequest("request body is larger than " + std::to_string(maxBodyBytes) + " bytes");
    // Counted as the parser opens them: a value past the limit is dropped
    // before it is built, and its drop is what marks the body as too deep.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthCheck
        = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json &) {
              // The outermost value opens at depth 0, so 64 nested levels reach depth 63 and the
              // 65th, at depth 64, sets the flag.
              const bool opens = event == nlohmann::json::parse_event_t::object_start
                  || event == nlohmann::json::parse_event_t::array_start;
              if (opens && static_cast<std::size_t>(depth) >= maxBodyDepth)
                  tooDeep = true;
              return !tooDeep;
          };
    // The last argument turns exceptions off: a syntax error or an empty body comes back as a
    // discarded value.
    auto document = nlohmann::json::parse(body, depthCheck, false);
    // Tested first because a body dropped for its depth is discarded too and would otherwise get
    // the less exact message below.
    if (tooDeep)
        throw BadRequest("request body nests deeper than " + std::to_string(maxBodyDepth) + " levels");
    if (document.is_discarded() || !document.is_object())
        throw BadRequest("request body is not a JSON object");
    return document;
}

} // namespace PellarSample
