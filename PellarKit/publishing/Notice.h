#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace PellarKit {

// A moderation notice addressed to the author; identified by id.
struct Notice final {
    // The article a notice is about.
    struct Article final {
        QString id;
        QString title;

        static Article fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "id"), Decode::required<QString>(json, "title")};
        }

        friend bool operator==(const Article &, const Article &) = default;
    };

    QString id;
    QString kind; // "removed", "banned", or a kind with a text of its own
    std::optional<Article> publication;
    std::optional<QString> rule; // id of the rule that was broken
    std::optional<std::int64_t> strikes; // the author's strike count
    std::optional<QString> cause; // why a ban happened; "strikes" or another word
    std::int64_t createdAt = 0;
    bool read = false;

    static Notice fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "id"),
                Decode::required<QString>(json, "kind"),
                Decode::optional<Article>(json, "publication"),
                Decode::optional<QString>(json, "rule"),
                Decode::optional<std::int64_t>(json, "strikes"),
                Decode::optional<QString>(json, "cause"),
                Decode::required<std::int64_t>(json, "created_at"),
                Decode::required<bool>(json, "read")};
    }

    // The notice as one localised sentence or two.
    QString text() const;

    // A mailto link to appeal a removal or a ban; absent for other kinds.
    std::optional<QUrl> appealURL() const;

    // Joins the present sentences: directly after a full-width "。", "！"
    // or "？", with one blank after anything else.
    static QString joinedSentences(const std::vector<std::optional<QString>> &sentences);

    friend bool operator==(const Notice &, const Notice &) = default;
};

inline size_t qHash(const Notice::Article &article, size_t seed = 0)
{
    return qHashMulti(seed, article.id, article.title);
}

inline size_t qHash(const Notice &notice, size_t seed = 0)
{
    seed = qHashMulti(seed, notice.id, notice.kind, notice.publication.has_value());
    if (notice.publication)
        seed = qHash(*notice.publication, seed);
    return qHashMulti(seed, notice.rule.has_value(), notice.rule.value_or(QString()), notice.strikes.has_value(),
                      notice.strikes.value_or(0), notice.cause.has_value(), notice.cause.value_or(QString()),
                      notice.createdAt, notice.read);
}

} // namespace PellarKit
