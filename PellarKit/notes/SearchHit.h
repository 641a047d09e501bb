#pragma once

#include "ArtifactKind.h"

#include <PellarKit/client/Decode.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// One note found by a search; identified by the note's id.
struct SearchHit final {
    QString artifactId;
    QString type; // a kind's raw value; see kind()
    QString title;
    std::optional<QString> folderId;
    QString snippet; // an excerpt around the match
    bool archived = false;
    std::int64_t updatedAt = 0;

    static SearchHit fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "artifact_id"),    Decode::required<QString>(json, "type"),
                Decode::required<QString>(json, "title"),          Decode::optional<QString>(json, "folder_id"),
                Decode::required<QString>(json, "snippet"),        Decode::required<bool>(json, "archived"),
                Decode::required<std::int64_t>(json, "updated_at")};
    }

    const QString &id() const { return artifactId; }
    ArtifactKind kind() const { return ArtifactKind::fromRawValue(type).value_or(ArtifactKind::doc); }

    friend bool operator==(const SearchHit &, const SearchHit &) = default;
};

size_t qHash(const SearchHit &hit, size_t seed = 0);

} // namespace PellarKit
