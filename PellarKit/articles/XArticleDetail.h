#pragma once

#include "XArticle.h"

#include <PellarKit/notes/ImageSize.h>

#include <vector>

namespace PellarKit {

// A published article with its Markdown, built only by decoding.
struct XArticleDetail final {
    // A file the Markdown refers to as "pellar:" + id.
    struct Attachment final {
        QString id;
        QString url; // where the file can be fetched

        static Attachment fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "id"), Decode::required<QString>(json, "url")};
        }

        friend bool operator==(const Attachment &, const Attachment &) = default;
    };

    QString id;
    QString url;
    QString title;
    QString summary;
    QString authorId;
    QString authorName;
    QString language;
    QStringList topics;
    std::optional<QStringList> agents;
    std::optional<std::int64_t> minutes;
    std::int64_t publishedAt = 0;
    std::int64_t updatedAt = 0;
    QString content; // Markdown
    std::vector<Attachment> attachments;
    std::vector<XArticle> next; // more in the article's first topic
    std::vector<XArticle> more; // more from the same author

    static XArticleDetail fromJson(const nlohmann::json &json);

    // The card of this article: its first eleven fields, unchanged.
    XArticle card() const;

    // The Markdown for the renderer: a leading title heading dropped, bare
    // addresses linked, and internal attachment links outside code turned
    // into links to the attachments' addresses.
    QString readableContent(ImageSize imageSize = ImageSize::large) const;

    friend bool operator==(const XArticleDetail &, const XArticleDetail &) = default;
};

size_t qHash(const XArticleDetail::Attachment &attachment, size_t seed = 0);
size_t qHash(const XArticleDetail &article, size_t seed = 0);

} // namespace PellarKit
