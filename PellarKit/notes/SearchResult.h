#pragma once

#include "SearchHit.h"

#include <vector>

namespace PellarKit {

// The hits of a search, best first as the service ranks them.
struct SearchResult final {
    std::vector<SearchHit> hits;

    static SearchResult fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<SearchHit>>(json, "hits")};
    }
};

} // namespace PellarKit
