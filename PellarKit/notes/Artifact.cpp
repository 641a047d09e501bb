#include "Artifact.h"

#include "RecordHash.h"

namespace PellarKit {

// A note's reply holds every field of its summary; the summary's decoding
// reads them, and only what a single note adds is read here.
Artifact Artifact::fromJson(const nlohmann::json &json)
{
    ArtifactSummary s = ArtifactSummary::fromJson(json);
    return {std::move(s.id),
            s.number,
            std::move(s.type),
            std::move(s.title),
            Decode::required<QString>(json, "content"),
            s.revision,
            std::move(s.folderId),
            s.archivedAt,
            s.deletedAt,
            s.createdAt,
            s.updatedAt,
            std::move(s.updatedBy),
            std::move(s.source),
            std::move(s.suggestedFolder),
            std::move(s.suggestedReason),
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
