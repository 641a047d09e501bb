#pragma once

#include "Attachment.h"

#include <vector>

namespace PellarKit {

// One note of an export page, with its content and attachments.
struct ExportedArtifact final {
    QString id;
    QString type; // a kind's raw value, "template" for templates
    QString title;
    QString content; // Markdown
    std::optional<QString> folderId;
    std::optional<std::int64_t> archivedAt; // present when archived
    std::int64_t updatedAt = 0;
    std::vector<Attachment> attachments;

    static ExportedArtifact fromJson(const nlohmann::json &json);

    friend bool operator==(const ExportedArtifact &, const ExportedArtifact &) = default;
};

size_t qHash(const ExportedArtifact &artifact, size_t seed = 0);

} // namespace PellarKit
