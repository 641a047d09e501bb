#pragma once

#include "TidyCounts.h"
#include "TidyItem.h"
#include "TidyResult.h"

#include <vector>

namespace PellarKit {

// The service's suggestion for putting the user's notes in order.
struct TidyProposal final {
    QString id;
    QString status; // "open", "applied" or another word of the service's
    std::optional<QString> source;
    std::optional<QString> summary;
    TidyCounts counts;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> appliedAt;
    std::optional<std::int64_t> undoUntil; // end of the undo window
    std::vector<TidyItem> suggestions;
    std::optional<std::vector<TidyResult>> results;

    static TidyProposal fromJson(const nlohmann::json &json);

    bool isOpen() const { return status == QLatin1String("open"); }
    // Only an applied proposal, and only before its undo window closes;
    // `now` in seconds since 1970 UTC.
    bool canUndo(std::int64_t now) const { return status == QLatin1String("applied") && undoUntil && now < *undoUntil; }

    friend bool operator==(const TidyProposal &, const TidyProposal &) = default;
};

size_t qHash(const TidyProposal &proposal, size_t seed = 0);

} // namespace PellarKit
