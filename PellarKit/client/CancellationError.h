#pragma once

#include <stdexcept>

namespace PellarKit {

// The caller stopped the call. Callers ignore it: it never reaches the user.
class CancellationError final : public std::runtime_error {
public:
    CancellationError()
        : std::runtime_error("cancelled")
    {
    }
};

} // namespace PellarKit
