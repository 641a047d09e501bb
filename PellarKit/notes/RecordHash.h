#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <optional>
#include <vector>

// Hashing of the notes records: every field in declaration order; an
// optional feeds 0 when absent, else 1 and its value; a list feeds its
// length and then its elements.
namespace PellarKit::RecordHash {

template <typename T>
size_t feed(size_t seed, const T &value)
{
    return qHashMulti(seed, value);
}

template <typename T>
size_t feed(size_t seed, const std::optional<T> &value);

template <typename T>
size_t feed(size_t seed, const std::vector<T> &values)
{
    seed = qHashMulti(seed, values.size());
    for (const auto &value : values)
        seed = feed(seed, value);
    return seed;
}

template <typename T>
size_t feed(size_t seed, const std::optional<T> &value)
{
    if (!value)
        return qHashMulti(seed, 0);
    return feed(qHashMulti(seed, 1), *value);
}

template <typename... Fields>
size_t of(size_t seed, const Fields &...fields)
{
    ((seed = feed(seed, fields)), ...);
    return seed;
}

} // namespace PellarKit::RecordHash
