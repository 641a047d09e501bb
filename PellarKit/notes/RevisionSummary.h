#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// An entry of a note's revision history; identified by its number.
struct RevisionSummary final {
    // The most revisions of one note a user may keep.
    static constexpr std::int64_t keptMax = 20;

    std::int64_t revision = 0;
    QString title;
    std::optional<QString> summary; // what the change was
    QString actor; // who made it
    std::optional<QString> actorDetail;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> keptAt; // absent: not kept
    std::optional<QString> label;

    static RevisionSummary fromJson(const nlohmann::json &json);

    std::int64_t id() const { return revision; }
    bool isKept() const { return keptAt.has_value(); }

    friend bool operator==(const RevisionSummary &, const RevisionSummary &) = default;
};

size_t qHash(const RevisionSummary &summary, size_t seed = 0);

} // namespace PellarKit
