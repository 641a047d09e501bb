/*
 * Decodes and hashes the short form of a proposal, which has no suggestions or results.
 */
#include "TidySummary.h"

#include "RecordHash.h"

namespace PellarKit {

TidySummary TidySummary::fromJson(const nlohmann::json &json)
{
    // Filled by position, so keep the header's member order; id and status share a type.
    return {Decode::required<QString>(json, "id"),        Decode::required<QString>(json, "status"),
            Decode::optional<QString>(json, "source"),    Decode::optional<QString>(json, "summary"),
            Decode::required<TidyCounts>(json, "counts"), Decode::required<std::int64_t>(json, "created_at")};
}

size_t qHash(const TidySummary &s, size_t seed)
{
    return RecordHash::of(seed, s.id, s.status, s.source, s.summary, s.counts, s.createdAt);
}

} // namespace PellarKit
