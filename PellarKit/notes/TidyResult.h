#pragma once

#include "RecordHash.h"

#include <PellarKit/client/Decode.h>

#include <QString>

#include <cstdint>
#include <optional>

namespace PellarKit {

// What became of one step of an applied proposal.
struct TidyResult final {
    std::int64_t index = 0; // the step's position in the suggestions
    QString status;
    std::optional<QString> reason;

    static TidyResult fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::int64_t>(json, "index"), Decode::required<QString>(json, "status"),
                Decode::optional<QString>(json, "reason")};
    }

    friend bool operator==(const TidyResult &, const TidyResult &) = default;
};

inline size_t qHash(const TidyResult &result, size_t seed = 0)
{
    return RecordHash::of(seed, result.index, result.status, result.reason);
}

} // namespace PellarKit
