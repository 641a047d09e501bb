#include "ExportedArtifact.h"

#include "RecordHash.h"

namespace PellarKit {

ExportedArtifact ExportedArtifact::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "type"),
            Decode::required<QString>(json, "title"),
            Decode::required<QString>(json, "content"),
            Decode::optional<QString>(json, "folder_id"),
            Decode::optional<std::int64_t>(json, "archived_at"),
            Decode::required<std::int64_t>(json, "updated_at"),
            Decode::required<std::vector<Attachment>>(json, "attachments")};
}

size_t qHash(const ExportedArtifact &artifact, size_t seed)
{
    return RecordHash::of(seed, artifact.id, artifact.type, artifact.title, artifact.content, artifact.folderId,
                          artifact.archivedAt, artifact.updatedAt, artifact.attachments);
}

} // namespace PellarKit
