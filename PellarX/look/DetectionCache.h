#pragma once

#include "ContentLanguage.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace PellarX {

// The counts of the most recently counted texts, keyed by the text's hash
// alone, newest first. A hit does not move its entry, so the ninth distinct
// text evicts the first one inserted however often that one was read.
class DetectionCache final {
public:
    static constexpr std::size_t capacity = 8;

    DetectionCache() = default;
    DetectionCache(const DetectionCache &) = delete;
    DetectionCache &operator=(const DetectionCache &) = delete;

    static DetectionCache &shared();

    std::optional<ContentLanguage::Counts> lookup(std::size_t key) const;
    void insert(std::size_t key, const ContentLanguage::Counts &counts);
    // Newest first.
    std::vector<std::size_t> keys() const;
    void clear();

    // The key of a text: the process's seeded string hash.
    static std::size_t keyOf(const QString &text);

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::size_t, ContentLanguage::Counts>> m_entries;
};

} // namespace PellarX
