#pragma once

#include "ArtifactSummary.h"
#include "Attachment.h"

#include <vector>

namespace PellarKit {

// One note with its content: the summary's fields with the Markdown and
// what only a single note carries.
struct Artifact final {
    QString id;
    std::optional<std::int64_t> number;
    QString type;
    QString title;
    QString content; // Markdown
    std::int64_t revision = 0;
    std::optional<QString> folderId;
    std::optional<std::int64_t> archivedAt;
    std::optional<std::int64_t> deletedAt;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    QString updatedBy;
    std::optional<QString> source;
    std::optional<QString> suggestedFolder;
    std::optional<QString> suggestedReason;
    std::optional<std::vector<Attachment>> attachments; // absent differs from empty
    std::optional<QString> pageUrl;
    std::optional<QString> language;
    std::optional<std::vector<QString>> topics;

    static Artifact fromJson(const nlohmann::json &json);

    ArtifactKind kind() const { return ArtifactKind::fromRawValue(type).value_or(ArtifactKind::doc); }
    bool isTemplate() const { return type == QLatin1String("template"); }
    // The fields both records share, unchanged.
    ArtifactSummary summary() const;

    friend bool operator==(const Artifact &, const Artifact &) = default;
};

size_t qHash(const Artifact &artifact, size_t seed = 0);

} // namespace PellarKit
