/*
 * Builds a revision from JSON, makes copies with different kept details, and hashes the record.
 * The hash covers the same fields as the defaulted equality, so equal revisions hash alike.
 */
#include "Revision.h"

#include "RecordHash.h"

namespace PellarKit {

Revision Revision::fromJson(const nlohmann::json &json)
{
    // The values fill the struct by position, so this order must follow the declaration order in
    // the header; two swapped strings would still compile.
    return {Decode::required<std::int64_t>(json, "revision"),
            Decode::required<QString>(json, "title"),
            Decode::required<QString>(json, "content"),
            Decode::optional<QString>(json, "summary"),
            Decode::required<QString>(json, "actor"),
            Decode::optional<QString>(json, "actor_detail"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::optional<std::int64_t>(json, "kept_at"),
            Decode::optional<QString>(json, "label"),
            Decode::optional<std::vector<Attachment>>(json, "attachments"),
            Decode::optional<QString>(json, "page_url")};
}

Revision Revision::kept(const std::optional<RevisionSummary> &entry) const
{
    Revision copy = *this;
    // Without an entry, any kept time and label this revision had are cleared in the copy.
    copy.keptAt = entry ? entry->keptAt : std::nullopt;
    copy.label = entry ? entry->label : std::nullopt;
    return copy;
}

size_t qHash(const Revision &r, size_t seed)
{
    return RecordHash::of(seed, r.revision, r.title, r.content, r.summary, r.actor, r.actorDetail, r.createdAt,
                          r.keptAt, r.label, r.attachments, r.pageUrl);
}

} // namespace PellarKit
