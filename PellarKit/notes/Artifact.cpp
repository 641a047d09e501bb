#include "Artifact.h"

#include "RecordHash.h"

namespace PellarKit {

Artifact Artifact::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),
            Decode::optional<std::int64_t>(json, "number"),
            Decode::required<QString>(json, "type"),
            Decode::required<QString>(json, "title"),
            Decode::required<QString>(json, "content"),
            Decode::required<std::int64_t>(json, "revision"),
            Decode::optional<QString>(json, "folder_id"),
            Decode::optional<std::int64_t>(json, "archived_at"),
            Decode::optional<std::int64_t>(json, "deleted_at"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::required<std::int64_t>(json, "updated_at"),
            Decode::required<QString>(json, "updated_by"),
            Decode::optional<QString>(json, "source"),
            Decode::optional<QString>(json, "suggested_folder"),
            Decode::optional<QString>(json, "suggested_reason"),
            Decode::optional<std::vector<Attachment>>(json, "attachments"),
            Decode::optional<QString>(json, "page_url"),
            Decode::optional<QString>(json, "language"),
            Decode::optional<std::vector<QString>>(json, "topics")};
}

ArtifactSummary Artifact::summary() const
{
    return {id,        number,    type,      title,     revision, folderId,        archivedAt,
            deletedAt, createdAt, updatedAt, updatedBy, source,   suggestedFolder, suggestedReason};
}

size_t qHash(const Artifact &a, size_t seed)
{
    return RecordHash::of(seed, a.id, a.number, a.type, a.title, a.content, a.revision, a.folderId, a.archivedAt,
                          a.deletedAt, a.createdAt, a.updatedAt, a.updatedBy, a.source, a.suggestedFolder,
                          a.suggestedReason, a.attachments, a.pageUrl, a.language, a.topics);
}

} // namespace PellarKit
