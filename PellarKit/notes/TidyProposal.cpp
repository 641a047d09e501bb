/*
 * Decodes a full tidy proposal, with its nested counts, suggestions and results, and hashes it
 * over the members that equality compares.
 */
#include "TidyProposal.h"

#include "RecordHash.h"

namespace PellarKit {

TidyProposal TidyProposal::fromJson(const nlohmann::json &json)
{
    // Values land in the members by position, so the two lists must change together; exchanging
    // "applied_at" and "undo_until" would compile and shift the undo window.
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "status"),
            Decode::optional<QString>(json, "source"),
            Decode::optional<QString>(json, "summary"),
            Decode::required<TidyCounts>(json, "counts"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::optional<std::int64_t>(json, "applied_at"),
            Decode::optional<std::int64_t>(json, "undo_until"),
            Decode::required<std::vector<TidyItem>>(json, "suggestions"),
            Decode::optional<std::vector<TidyResult>>(json, "results")};
}

size_t qHash(const TidyProposal &p, size_t seed)
{
    return RecordHash::of(seed, p.id, p.status, p.source, p.summary, p.counts, p.createdAt, p.appliedAt, p.undoUntil,
                          p.suggestions, p.results);
}

} // namespace PellarKit
