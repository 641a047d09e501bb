#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

#include <cstdint>

namespace PellarKit {

// An author the reader has hidden; identified by userId.
struct XBlockedAuthor final {
    QString userId;
    QString name;
    std::int64_t blockedAt = 0; // seconds since 1970 UTC

    static XBlockedAuthor fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "user_id"), Decode::required<QString>(json, "name"),
                Decode::required<std::int64_t>(json, "blocked_at")};
    }

    friend bool operator==(const XBlockedAuthor &, const XBlockedAuthor &) = default;
};

inline size_t qHash(const XBlockedAuthor &author, size_t seed = 0)
{
    return qHashMulti(seed, author.userId, author.name, author.blockedAt);
}

} // namespace PellarKit
