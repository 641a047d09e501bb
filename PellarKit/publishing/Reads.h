#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

#include <cstdint>
#include <optional>
#include <vector>

namespace PellarKit {

// The read counts of the user's publications over a window of days.
struct Reads final {
    struct Read final {
        QString publicationId;
        std::int64_t reads = 0; // reads within the window

        static Read fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "publication_id"), Decode::required<std::int64_t>(json, "reads")};
        }

        friend bool operator==(const Read &, const Read &) = default;
    };

    bool available = false; // whether counts exist for this user
    std::int64_t windowDays = 0;
    std::vector<Read> reads; // one entry per publication

    static Reads fromJson(const nlohmann::json &json)
    {
        return {Decode::required<bool>(json, "available"), Decode::required<std::int64_t>(json, "window_days"),
                Decode::required<std::vector<Read>>(json, "reads")};
    }

    // The localised read-count line of one publication; absent when counts
    // are unavailable or the publication has no entry (the first one wins).
    std::optional<QString> text(const QString &publicationId) const;

    friend bool operator==(const Reads &, const Reads &) = default;
};

inline size_t qHash(const Reads::Read &read, size_t seed = 0)
{
    return qHashMulti(seed, read.publicationId, read.reads);
}

inline size_t qHash(const Reads &reads, size_t seed = 0)
{
    seed = qHashMulti(seed, reads.available, reads.windowDays);
    return qHashRange(reads.reads.begin(), reads.reads.end(), seed);
}

} // namespace PellarKit
