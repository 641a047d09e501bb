#pragma once

#include "XArticle.h"

#include <vector>

namespace PellarKit {

// One page of an author's articles, built by the public-article service.
struct XAuthorPage final {
    struct Author final {
        QString userId;
        QString name;
        QString url; // the author's public web page

        static Author fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "user_id"), Decode::required<QString>(json, "name"),
                    Decode::required<QString>(json, "url")};
        }

        friend bool operator==(const Author &, const Author &) = default;
    };

    Author author;
    std::vector<XArticle> items;
    std::optional<QString> nextCursor;
    bool hasMore = false;

    friend bool operator==(const XAuthorPage &, const XAuthorPage &) = default;
};

inline size_t qHash(const XAuthorPage::Author &author, size_t seed = 0)
{
    return qHashMulti(seed, author.userId, author.name, author.url);
}

inline size_t qHash(const XAuthorPage &page, size_t seed = 0)
{
    seed = qHash(page.author, seed);
    seed = qHashRange(page.items.begin(), page.items.end(), seed);
    return qHashMulti(seed, page.nextCursor.has_value(), page.nextCursor.value_or(QString()), page.hasMore);
}

} // namespace PellarKit
