/*
 * Keeps a short list of counts under a mutex, newest at the front; lookup scans from the front and
 * insert trims the back.
 */
#include "DetectionCache.h"

#include <QHash>

namespace PellarX {

DetectionCache &DetectionCache::shared()
{
    static DetectionCache cache;
    return cache;
}

std::optional<ContentLanguage::Counts> DetectionCache::lookup(std::size_t key) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[entryKey, counts] : m_entries) {
        if (entryKey == key)
            return counts;
    }
    return std::nullopt;
}

void DetectionCache::insert(std::size_t key, const ContentLanguage::Counts &counts)
{
    std::lock_guard lock(m_mutex);
    // A key already present is not replaced: both entries stay and take a place each, and lookup
    // returns the newer, which it meets first.
    m_entries.insert(m_entries.begin(), {key, counts});
    if (m_entries.size() > capacity)
        m_entries.pop_back();
}

std::vector<std::size_t> DetectionCache::keys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::size_t> keys;
    keys.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        keys.push_back(entry.first);
    return keys;
}

void DetectionCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

// The seed may differ between runs, so keys mean nothing outside this process.
std::size_t DetectionCache::keyOf(const QString &text) { return qHash(text, QHashSeed::globalSeed()); }

} // namespace PellarX
