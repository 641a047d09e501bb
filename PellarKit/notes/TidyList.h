/*
 * Unwraps the "proposals" array of a reply into summaries; an empty array gives an empty list.
 */
#pragma once

#include "TidySummary.h"

#include <vector>

namespace PellarKit {

// The user's tidy proposals.
struct TidyList final {
    std::vector<TidySummary> proposals;

    static TidyList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<TidySummary>>(json, "proposals")};
    }
};

} // namespace PellarKit
