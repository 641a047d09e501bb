#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

#include <cstdint>
#include <optional>

namespace PellarKit {

// The user's public author profile.
struct Author final {
    QString userId;
    QString name; // public author name
    QString url; // the author's public page
    std::optional<std::int64_t> renamedAt; // last change of name
    std::int64_t canRenameAt = 0; // from when the name may change again
    bool banned = false; // banned from publishing
    std::int64_t createdAt = 0;

    static Author fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "user_id"),
                Decode::required<QString>(json, "name"),
                Decode::required<QString>(json, "url"),
                Decode::optional<std::int64_t>(json, "renamed_at"),
                Decode::required<std::int64_t>(json, "can_rename_at"),
                Decode::required<bool>(json, "banned"),
                Decode::required<std::int64_t>(json, "created_at")};
    }

    friend bool operator==(const Author &, const Author &) = default;
};

inline size_t qHash(const Author &author, size_t seed = 0)
{
    return qHashMulti(seed, author.userId, author.name, author.url, author.renamedAt.has_value(),
                      author.renamedAt.value_or(0), author.canRenameAt, author.banned, author.createdAt);
}

} // namespace PellarKit
