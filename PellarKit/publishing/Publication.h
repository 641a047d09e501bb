#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace PellarKit {

// A note's publication as a public article; identified by id.
struct Publication final {
    QString id;
    QString url; // public address of the published article
    QString artifactId; // the note that was published
    std::int64_t revision = 0; // the note's revision that is published
    QString title;
    std::optional<QString> summary;
    QString status; // "removed" and "held" mean something to clients
    QString language; // a publish-language code
    QStringList topics;
    std::optional<QStringList> agents;
    std::int64_t publishedAt = 0;
    std::int64_t updatedAt = 0;

    static Publication fromJson(const nlohmann::json &json);

    // Exact, case-sensitive comparisons of the status word.
    bool isRemoved() const { return status == QLatin1String("removed"); }
    bool isHeld() const { return status == QLatin1String("held"); }

    // The author's page that lists the article: the article address without
    // its last path segment, ending in "/"; absent when url does not parse.
    std::optional<QUrl> authorPage() const;

    friend bool operator==(const Publication &, const Publication &) = default;
};

size_t qHash(const Publication &publication, size_t seed = 0);

} // namespace PellarKit
