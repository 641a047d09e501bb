/*
 * Holds four step counters that are decoded together, compared member by member and hashed over
 * the same four values.
 */
#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

#include <cstdint>

namespace PellarKit {

// How many steps of each kind a tidy proposal suggests.
struct TidyCounts final {
    std::int64_t merge = 0;
    std::int64_t move = 0;
    std::int64_t archive = 0;
    std::int64_t folder = 0;

    static TidyCounts fromJson(const nlohmann::json &json)
    {
        // The braces fill the members by position, so the keys must keep the declaration order;
        // swapping two would still compile.
        return {Decode::required<std::int64_t>(json, "merge"), Decode::required<std::int64_t>(json, "move"),
                Decode::required<std::int64_t>(json, "archive"), Decode::required<std::int64_t>(json, "folder")};
    }

    friend bool operator==(const TidyCounts &, const TidyCounts &) = default;
};

inline size_t qHash(const TidyCounts &counts, size_t seed = 0)
{
    return qHashMulti(seed, counts.merge, counts.move, counts.archive, counts.folder);
}

} // namespace PellarKit
