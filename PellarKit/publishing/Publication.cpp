#include "Publication.h"

namespace PellarKit {

namespace {

QStringList strings(const std::vector<QString> &values) { return QStringList(values.begin(), values.end()); }

} // namespace

Publication Publication::fromJson(const nlohmann::json &json)
{
    const auto agents = Decode::optional<std::vector<QString>>(json, "agents");
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "url"),
            Decode::required<QString>(json, "artifact_id"),
            Decode::required<std::int64_t>(json, "revision"),
            Decode::required<QString>(json, "title"),
            Decode::optional<QString>(json, "summary"),
            Decode::required<QString>(json, "status"),
            Decode::required<QString>(json, "language"),
            strings(Decode::required<std::vector<QString>>(json, "topics")),
            agents ? std::optional<QStringList>(strings(*agents)) : std::nullopt,
            Decode::required<std::int64_t>(json, "published_at"),
            Decode::required<std::int64_t>(json, "updated_at")};
}

std::optional<QUrl> Publication::authorPage() const
{
    QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid() || parsed.isRelative())
        return std::nullopt;
    QString path = parsed.path(QUrl::FullyEncoded);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    path = slash >= 0 ? path.left(slash + 1) : QStringLiteral("/");
    parsed.setPath(path, QUrl::StrictMode);
    // The article's query and fragment say nothing about the author's page.
    parsed.setQuery(QString());
    parsed.setFragment(QString());
    return parsed;
}

size_t qHash(const Publication &publication, size_t seed)
{
    return qHashMulti(seed, publication.id, publication.url, publication.artifactId, publication.revision,
                      publication.title, publication.summary.has_value(), publication.summary.value_or(QString()),
                      publication.status, publication.language, publication.topics, publication.agents.has_value(),
                      publication.agents.value_or(QStringList()), publication.publishedAt, publication.updatedAt);
}

} // namespace PellarKit
