#include "Endpoints.h"

#include "Cursor.h"
#include "Encoding.h"
#include "Fixtures.h"
#include "Service.h"

#include <openssl/evp.h>

#include <charconv>
#include <stdexcept>

namespace PellarSample {

namespace {

const std::string base = "/v1/apps/pellar/__test/";

nlohmann::json textOrNull(const std::optional<std::string> &text)
{
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

std::string sha256(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Encoding::hex(std::string_view(reinterpret_cast<const char *>(digest), length));
}

struct Slice {
    nlohmann::json items = nlohmann::json::array();
    std::optional<std::string> nextCursor;
    bool hasMore = false;
};

// One page of `all` by the call's "limit" (default 10) and "cursor".
Slice slice(const nlohmann::json &all, const Call &call)
{
    std::size_t limit = 10;
    if (const auto text = call.query("limit")) {
        const auto end = text->data() + text->size();
        const auto parsed = std::from_chars(text->data(), end, limit);
        if (parsed.ec != std::errc{} || parsed.ptr != end || limit < 1 || limit > 100)
            throw BadRequest("limit must be a number from 1 to 100", "BAD_LIMIT");
    }
    std::size_t offset = 0;
    if (const auto cursor = call.query("cursor")) {
        const auto decoded = Cursor::decode(*cursor);
        if (!decoded || *decoded > all.size())
            throw BadRequest("the cursor is not one this list gave out", "BAD_CURSOR");
        offset = *decoded;
    }
    Slice page;
    const auto end = std::min(all.size(), offset + limit);
    for (auto i = offset; i < end; ++i)
        page.items.push_back(all.at(i));
    page.hasMore = end < all.size();
    if (page.hasMore)
        page.nextCursor = Cursor::encode(end);
    return page;
}

Reply echo(const Call &call)
{
    nlohmann::json data = {
        {"method", call.method},
        {"target", call.target},
        {"headers", call.headers},
        {"params", call.params},
    };
    if (Encoding::isUtf8(call.body))
        data["body"] = call.body;
    else
        data["body_base64"] = Encoding::base64(call.body);
    return Reply::envelope(data);
}

} // namespace

void addTestEndpoints(Service &service, const Fixtures &fixtures)
{
    auto &api = service.api();
    const auto items = fixtures.at("test-items").at("items");

    api.route("*", base + "echo", echo).ignoresToken();
    api.route("*", base + "echo/*rest", echo).ignoresToken();

    api.route("GET", base + "items", [items](const Call &call) {
        const auto page = slice(items, call);
        return Reply::page(page.items, page.nextCursor, page.hasMore);
    });

    api.route("GET", base + "payload", [items](const Call &call) {
        const auto page = slice(items, call);
        return Reply::pagedPayload({{"title", "Fixture payload"}, {"total", items.size()}, {"entries", page.items}},
                                   page.nextCursor, page.hasMore);
    });

    api.route("POST", base + "upload", [](const Call &call) {
        const auto filename = call.header("x-pellar-filename");
        return Reply::envelope({
            {"bytes", call.body.size()},
            {"sha256", sha256(call.body)},
            {"content_type", textOrNull(call.header("content-type"))},
            {"filename", textOrNull(filename)},
            {"filename_decoded",
             textOrNull(filename ? std::optional(Encoding::percentDecode(*filename, false)) : std::nullopt)},
        });
    });

    api.route("GET", base + "private",
              [](const Call &call) {
                  return Reply::envelope({{"user_id", *call.userId}});
              })
        .requiresSession();

    api.route("*", base + "no_content", [](const Call &) { return Reply::noContent(); });
}

} // namespace PellarSample
