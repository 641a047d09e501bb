#pragma once

#include "TidyCounts.h"

#include <QString>

#include <optional>

namespace PellarKit {

// A tidy proposal as an entry of the proposal listing.
struct TidySummary final {
    QString id;
    QString status;
    std::optional<QString> source;
    std::optional<QString> summary;
    TidyCounts counts;
    std::int64_t createdAt = 0;

    static TidySummary fromJson(const nlohmann::json &json);

    friend bool operator==(const TidySummary &, const TidySummary &) = default;
};

size_t qHash(const TidySummary &summary, size_t seed = 0);

} // namespace PellarKit
