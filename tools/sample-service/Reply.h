#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PellarSample {

// What a handler answers. The static builders produce the platform's wire
// shapes, so endpoints never spell an envelope by hand.
struct Reply final {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType;
    std::string body;
    // When set, the head announces the whole body but only this many bytes
    // are written before the connection is closed.
    std::optional<std::size_t> truncateAfter;
    // Sent in chunks with no Content-Length, so the length is known only at
    // the end.
    bool chunked = false;

    static Reply envelope(const nlohmann::json &data, int status = 200);
    static Reply page(const nlohmann::json &items, const std::optional<std::string> &nextCursor, bool hasMore);
    static Reply pagedPayload(const nlohmann::json &data, const std::optional<std::string> &nextCursor, bool hasMore);
    static Reply failure(int status, const std::string &code, const std::string &message,
                         const nlohmann::json &details = nlohmann::json::object());
    static Reply json(const nlohmann::json &document, int status = 200);
    static Reply text(int status, std::string body, std::string contentType);
    static Reply noContent();
    // The failure for a request refused before it reached an endpoint (a head
    // too long or too slow, a body too large, what httplib cannot parse).
    static Reply refusal(int status);

    Reply &header(std::string name, std::string value);
};

// Stranger bytes (headers, bodies) may be invalid UTF-8; the service must
// still answer, so every JSON text it writes goes through here.
std::string dumpJson(const nlohmann::json &document);

} // namespace PellarSample
