#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// One folder of a user's notes. Times are seconds since 1970 UTC.
struct Folder final {
    QString id;
    std::optional<QString> parentId; // absent: a top-level folder
    QString name;
    std::int64_t fileCount = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    static Folder fromJson(const nlohmann::json &json);

    friend bool operator==(const Folder &, const Folder &) = default;
};

size_t qHash(const Folder &folder, size_t seed = 0);

} // namespace PellarKit
