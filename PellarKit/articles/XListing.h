#pragma once

#include "XArticle.h"

#include <vector>

namespace PellarKit {

// One page of the feed, built by the public-article service from its reply.
struct XListing final {
    std::vector<XArticle> items; // the latest articles, in the service's order
    std::optional<QString> language; // the feed's language; later pages ask with it
    std::optional<QString> missed; // a language the service had nothing in
    QStringList topics; // topic ids the feed offers
    std::vector<XArticle> featured;
    std::optional<QString> nextCursor;
    bool hasMore = false;

    friend bool operator==(const XListing &, const XListing &) = default;
};

inline size_t qHash(const XListing &listing, size_t seed = 0)
{
    seed = qHashRange(listing.items.begin(), listing.items.end(), seed);
    seed = qHashMulti(seed, listing.language.has_value(), listing.language.value_or(QString()),
                      listing.missed.has_value(), listing.missed.value_or(QString()), listing.topics);
    seed = qHashRange(listing.featured.begin(), listing.featured.end(), seed);
    return qHashMulti(seed, listing.nextCursor.has_value(), listing.nextCursor.value_or(QString()), listing.hasMore);
}

} // namespace PellarKit
