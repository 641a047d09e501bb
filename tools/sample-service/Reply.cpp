#include "Reply.h"

namespace PellarSample {

namespace {

nlohmann::json pagination(const std::optional<std::string> &nextCursor, bool hasMore)
{
    return {{"next_cursor", nextCursor ? nlohmann::json(*nextCursor) : nlohmann::json(nullptr)}, {"has_more", hasMore}};
}

} // namespace

std::string dumpJson(const nlohmann::json &document)
{
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply Reply::json(const nlohmann::json &document, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = dumpJson(document);
    return reply;
}

Reply Reply::envelope(const nlohmann::json &data, int status) { return json({{"data", data}}, status); }

Reply Reply::page(const nlohmann::json &items, const std::optional<std::string> &nextCursor, bool hasMore)
{
    return json({{"data", {{"items", items}}}, {"meta", {{"pagination", pagination(nextCursor, hasMore)}}}});
}

Reply Reply::pagedPayload(const nlohmann::json &data, const std::optional<std::string> &nextCursor, bool hasMore)
{
    return json({{"data", data}, {"meta", {{"pagination", pagination(nextCursor, hasMore)}}}});
}

Reply Reply::failure(int status, const std::string &code, const std::string &message, const nlohmann::json &details)
{
    nlohmann::json error = {{"code", code}, {"message", message}};
    if (!details.empty())
        error["details"] = details;
    return json({{"error", error}}, status);
}

Reply Reply::text(int status, std::string body, std::string contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

Reply Reply::noContent()
{
    Reply reply;
    reply.status = 204;
    return reply;
}

Reply Reply::refusal(int status)
{
    struct Refusal {
        int status;
        const char *code;
        const char *message;
    };
    static constexpr Refusal refusals[] = {
        {404, "NOT_FOUND", "There is no endpoint for this request."},
        {405, "METHOD_NOT_ALLOWED", "The method is not allowed here."},
        {408, "REQUEST_TIMEOUT", "The request head did not arrive in time."},
        {413, "PAYLOAD_TOO_LARGE", "The request body is too large."},
        {414, "URI_TOO_LONG", "The request's address is too long."},
        {416, "RANGE_NOT_SATISFIABLE", "The requested range cannot be served."},
        {417, "EXPECTATION_FAILED", "The expectation cannot be met."},
        {431, "HEADERS_TOO_LARGE", "The request's header fields are too large."},
    };
    for (const auto &refusal : refusals) {
        if (refusal.status == status)
            return failure(status, refusal.code, refusal.message);
    }
    return failure(status >= 400 && status < 600 ? status : 400, "BAD_REQUEST", "The request could not be read.");
}

Reply &Reply::header(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

} // namespace PellarSample
