/*
 * Reads a history entry from JSON and hashes all its fields, not just the number that identifies
 * it, to agree with the defaulted equality.
 */
#include "RevisionSummary.h"

#include "RecordHash.h"

namespace PellarKit {

RevisionSummary RevisionSummary::fromJson(const nlohmann::json &json)
{
    // Filled by position: keep this in the order of the struct's members.
    return {Decode::required<std::int64_t>(json, "revision"), Decode::required<QString>(json, "title"),
            Decode::optional<QString>(json, "summary"),       Decode::required<QString>(json, "actor"),
            Decode::optional<QString>(json, "actor_detail"),  Decode::required<std::int64_t>(json, "created_at"),
            Decode::optional<std::int64_t>(json, "kept_at"),  Decode::optional<QString>(json, "label")};
}

size_t qHash(const RevisionSummary &s, size_t seed)
{
    return RecordHash::of(seed, s.revision, s.title, s.summary, s.actor, s.actorDetail, s.createdAt, s.keptAt, s.label);
}

} // namespace PellarKit
