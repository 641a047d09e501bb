#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace PellarKit {

// A public article as a card in feeds and lists.
struct XArticle final {
    QString id;
    QString url; // the article's public web page
    QString title;
    QString summary;
    QString authorId;
    QString authorName;
    QString language; // language code of the article's text
    QStringList topics; // topic ids, the first is the main topic
    std::optional<QStringList> agents; // who wrote it, see writers()
    std::optional<std::int64_t> minutes; // reading time
    std::int64_t publishedAt = 0; // seconds since 1970 UTC

    static XArticle fromJson(const nlohmann::json &json);

    // The byline: none without an agents list, a fixed text for a person or
    // for an unnamed assistant, otherwise the named writers as an "and" list
    // in the interface language.
    std::optional<QString> writers() const;

    friend bool operator==(const XArticle &, const XArticle &) = default;
};

size_t qHash(const XArticle &article, size_t seed = 0);

} // namespace PellarKit
