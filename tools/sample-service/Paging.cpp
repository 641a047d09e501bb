#include "Paging.h"

#include "Cursor.h"

#include <algorithm>
#include <charconv>

namespace PellarSample {

Paging::Paging(const Call &call, std::size_t defaultLimit, Issues &issues)
    : limit_(defaultLimit)
{
    if (const auto text = call.query("limit")) {
        const auto end = text->data() + text->size();
        const auto parsed = std::from_chars(text->data(), end, limit_);
        if (parsed.ec != std::errc{} || parsed.ptr != end || limit_ < 1 || limit_ > maxLimit) {
            issues.add("invalid_limit", {"limit"}, "The limit must be a whole number from 1 to 100.");
            limit_ = defaultLimit;
        }
    }
    if (const auto cursor = call.query("cursor")) {
        // An unescaped "+" arrives as a blank and makes the cursor unreadable.
        const auto decoded = Cursor::decode(*cursor);
        if (decoded)
            offset_ = *decoded;
        else
            issues.add("invalid_cursor", {"cursor"}, "The cursor is not one this list gave out.");
    }
}

Paging::Page Paging::page(const nlohmann::json &all, Issues &issues) const
{
    Page page;
    if (offset_ > all.size()) {
        issues.add("invalid_cursor", {"cursor"}, "The cursor points past the end of the list.");
        return page;
    }
    const auto end = std::min(all.size(), offset_ + limit_);
    for (auto i = offset_; i < end; ++i)
        page.items.push_back(all.at(i));
    page.hasMore = end < all.size();
    if (page.hasMore)
        page.nextCursor = Cursor::encode(end);
    return page;
}

} // namespace PellarSample
