#pragma once

#include "Attachment.h"
#include "RevisionSummary.h"

#include <vector>

namespace PellarKit {

// One past version of a note with its content.
struct Revision final {
    std::int64_t revision = 0;
    QString title;
    QString content;
    std::optional<QString> summary;
    QString actor;
    std::optional<QString> actorDetail;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> keptAt;
    std::optional<QString> label;
    std::optional<std::vector<Attachment>> attachments;
    std::optional<QString> pageUrl;

    static Revision fromJson(const nlohmann::json &json);

    bool isKept() const { return keptAt.has_value(); }
    // This revision with the kept time and label of `entry` (whatever its
    // number), or with neither when there is no entry.
    Revision kept(const std::optional<RevisionSummary> &entry) const;

    friend bool operator==(const Revision &, const Revision &) = default;
};

size_t qHash(const Revision &revision, size_t seed = 0);

} // namespace PellarKit
