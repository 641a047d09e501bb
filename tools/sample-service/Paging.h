#pragma once

#include "Call.h"
#include "Issues.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace PellarSample {

// One page of a list by the call's "limit" and "cursor" (Cursor.h), for the
// list endpoints that page by offset.
class Paging final {
public:
    struct Page {
        nlohmann::json items = nlohmann::json::array();
        std::optional<std::string> nextCursor;
        bool hasMore = false;
    };

    static constexpr std::size_t maxLimit = 100;

    // Adds an issue for a limit or cursor that cannot be read.
    Paging(const Call &call, std::size_t defaultLimit, Issues &issues);

    // Adds an issue when the cursor points past the end of `all`.
    Page page(const nlohmann::json &all, Issues &issues) const;

private:
    std::size_t limit_;
    std::size_t offset_ = 0;
};

} // namespace PellarSample
