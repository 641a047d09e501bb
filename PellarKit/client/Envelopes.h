#pragma once

#include "Decode.h"
#include "Page.h"

#include <QByteArray>

namespace PellarKit {

// The reply shapes of the service: {"data": ...}, a page
// {"data": {"items": [...]}, "meta": {"pagination": {...}}}, and a whole
// payload with the same paging information beside it.
namespace Envelopes {

struct Pagination final {
    std::optional<QString> nextCursor;
    std::optional<bool> hasMore;

    static Pagination fromJson(const nlohmann::json &json);
    // A reply that says nothing of has_more has more exactly when it gives a cursor.
    bool derivedHasMore() const { return hasMore.value_or(nextCursor.has_value()); }
};

Pagination paginationOf(const nlohmann::json &envelope);

template <typename T>
T data(const QByteArray &body)
{
    return Decode::required<T>(Decode::object(Decode::parse(body), "reply"), "data");
}

template <typename T>
Page<T> page(const QByteArray &body)
{
    const auto json = Decode::parse(body);
    const auto &dataObject = Decode::member(Decode::object(json, "reply"), "data");
    Page<T> result;
    result.items = Decode::required<std::vector<T>>(Decode::object(dataObject, "data"), "items");
    const auto pagination = paginationOf(json);
    result.nextCursor = pagination.nextCursor;
    result.hasMore = pagination.derivedHasMore();
    return result;
}

template <typename T>
struct PagedPayload final {
    T payload;
    std::optional<QString> nextCursor;
    bool hasMore = false;
};

template <typename T>
PagedPayload<T> pagedPayload(const QByteArray &body)
{
    const auto json = Decode::parse(body);
    auto payload = Decode::required<T>(Decode::object(json, "reply"), "data");
    const auto pagination = paginationOf(json);
    return {std::move(payload), pagination.nextCursor, pagination.derivedHasMore()};
}

} // namespace Envelopes
} // namespace PellarKit
