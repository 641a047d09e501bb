#pragma once

#include "ArtifactKind.h"

#include <PellarKit/client/Decode.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// A note as an entry of a listing, without its content. Times are seconds
// since 1970 UTC.
struct ArtifactSummary final {
    QString id;
    std::optional<std::int64_t> number;
    QString type; // a kind's raw value; see kind()
    QString title;
    std::int64_t revision = 0; // the current revision number
    std::optional<QString> folderId; // absent: in no folder
    std::optional<std::int64_t> archivedAt; // absent: not archived
    std::optional<std::int64_t> deletedAt; // absent: not in the trash
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    QString updatedBy;
    std::optional<QString> source;
    std::optional<QString> suggestedFolder;
    std::optional<QString> suggestedReason;

    static ArtifactSummary fromJson(const nlohmann::json &json);

    // doc for a word that names no kind.
    ArtifactKind kind() const { return ArtifactKind::fromRawValue(type).value_or(ArtifactKind::doc); }
    bool isTemplate() const { return type == QLatin1String("template"); }

    friend bool operator==(const ArtifactSummary &, const ArtifactSummary &) = default;
};

size_t qHash(const ArtifactSummary &summary, size_t seed = 0);

} // namespace PellarKit
