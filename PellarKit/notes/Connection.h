#pragma once

#include "RecordHash.h"

#include <PellarKit/client/Decode.h>

#include <QString>

#include <cstdint>
#include <optional>

namespace PellarKit {

// An outside tool's access to the user's notes.
struct Connection final {
    QString id;
    std::optional<QString> name;
    QString kind;
    std::int64_t lastUsedAt = 0;
    std::int64_t expiresAt = 0;

    static Connection fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "id"), Decode::optional<QString>(json, "name"),
                Decode::required<QString>(json, "kind"), Decode::required<std::int64_t>(json, "last_used_at"),
                Decode::required<std::int64_t>(json, "expires_at")};
    }

    friend bool operator==(const Connection &, const Connection &) = default;
};

inline size_t qHash(const Connection &c, size_t seed = 0)
{
    return RecordHash::of(seed, c.id, c.name, c.kind, c.lastUsedAt, c.expiresAt);
}

} // namespace PellarKit
