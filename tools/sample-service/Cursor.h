#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace PellarSample {

// Opaque list cursors. Every cursor holds "+", "/" and "=", so a client that
// forgets to percent-encode one (a "+" read as a space) gets BAD_CURSOR
// instead of a silently wrong page.
class Cursor final {
public:
    static std::string encode(std::size_t offset);
    static std::optional<std::size_t> decode(const std::string &cursor);
};

} // namespace PellarSample
