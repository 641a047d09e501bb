#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace PellarKit {

// One page of a list: the items in the order received and the opaque cursor
// that asks for the next page.
template <typename T>
struct Page final {
    std::vector<T> items;
    std::optional<QString> nextCursor;
    bool hasMore = false;
};

} // namespace PellarKit
