#include "FeedbackItem.h"

#include "RecordHash.h"

namespace PellarKit {

const std::array<FeedbackItem::Status, 3> &FeedbackItem::Status::allCases()
{
    static const std::array<Status, 3> cases{open, resolved, dismissed};
    return cases;
}

std::optional<FeedbackItem::Status> FeedbackItem::Status::fromRawValue(const QString &rawValue)
{
    for (auto status : allCases()) {
        if (status.rawValue() == rawValue)
            return status;
    }
    return std::nullopt;
}

QString FeedbackItem::Status::rawValue() const
{
    switch (m_value) {
    case open:
        return QStringLiteral("open");
    case resolved:
        return QStringLiteral("resolved");
    case dismissed:
        return QStringLiteral("dismissed");
    }
    return {};
}

FeedbackItem FeedbackItem::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "artifact_id"),
            Decode::required<QString>(json, "artifact_title"),
            Decode::required<QString>(json, "share_id"),
            Decode::optional<QString>(json, "share_name"),
            Decode::optional<Author>(json, "author"),
            Decode::required<std::int64_t>(json, "revision"),
            Decode::optional<QString>(json, "quote"),
            Decode::required<QString>(json, "body"),
            Decode::required<QString>(json, "status"),
            Decode::optional<std::int64_t>(json, "resolved_revision"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::required<std::int64_t>(json, "updated_at")};
}

size_t qHash(const FeedbackItem::Author &author, size_t seed)
{
    return RecordHash::of(seed, author.name, author.email);
}

size_t qHash(const FeedbackItem &f, size_t seed)
{
    return RecordHash::of(seed, f.id, f.artifactId, f.artifactTitle, f.shareId, f.shareName, f.author, f.revision,
                          f.quote, f.body, f.status, f.resolvedRevision, f.createdAt, f.updatedAt);
}

} // namespace PellarKit
