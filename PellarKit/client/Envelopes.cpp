#include "Envelopes.h"

namespace PellarKit::Envelopes {

Pagination Pagination::fromJson(const nlohmann::json &json)
{
    Decode::object(json, "pagination");
    return {Decode::optional<QString>(json, "next_cursor"), Decode::optional<bool>(json, "has_more")};
}

Pagination paginationOf(const nlohmann::json &envelope)
{
    const auto &meta = Decode::member(envelope, "meta");
    return Decode::required<Pagination>(Decode::object(meta, "meta"), "pagination");
}

} // namespace PellarKit::Envelopes
