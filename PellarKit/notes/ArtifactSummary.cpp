#include "ArtifactSummary.h"

#include "RecordHash.h"

namespace PellarKit {

ArtifactSummary ArtifactSummary::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),
            Decode::optional<std::int64_t>(json, "number"),
            Decode::required<QString>(json, "type"),
            Decode::required<QString>(json, "title"),
            Decode::required<std::int64_t>(json, "revision"),
            Decode::optional<QString>(json, "folder_id"),
            Decode::optional<std::int64_t>(json, "archived_at"),
            Decode::optional<std::int64_t>(json, "deleted_at"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::required<std::int64_t>(json, "updated_at"),
            Decode::required<QString>(json, "updated_by"),
            Decode::optional<QString>(json, "source"),
            Decode::optional<QString>(json, "suggested_folder"),
            Decode::optional<QString>(json, "suggested_reason")};
}

size_t qHash(const ArtifactSummary &s, size_t seed)
{
    return RecordHash::of(seed, s.id, s.number, s.type, s.title, s.revision, s.folderId, s.archivedAt, s.deletedAt,
                          s.createdAt, s.updatedAt, s.updatedBy, s.source, s.suggestedFolder, s.suggestedReason);
}

} // namespace PellarKit
