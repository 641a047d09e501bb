#pragma once

#include <stdexcept>

namespace PellarX {

// A browser sign-in that ended without a code: the provider reported an
// error, the callback made no sense, or the sign-in window could not open.
// The reader cancelling is a CancellationError instead.
class AuthorizationError final : public std::runtime_error {
public:
    AuthorizationError()
        : std::runtime_error("the browser sign-in failed")
    {
    }
};

} // namespace PellarX
