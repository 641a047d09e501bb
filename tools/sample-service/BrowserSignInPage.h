#pragma once

#include "Call.h"
#include "Reply.h"

#include <string>

namespace PellarSample {

// The answer of the browser sign-in's start address once the code is made.
// A browser (it accepts "text/html") gets the provider's page: "Continue"
// goes to "<scheme>://sign-in?code=<code>", "Cancel" to
// "<scheme>://sign-in?error=user_cancelled_authorize". Any other client is
// redirected to the code address at once. The provider is a known one and
// the code hex; both are escaped anyway.
Reply browserSignInStart(const Call &call, const std::string &provider, const std::string &scheme,
                         const std::string &code);

} // namespace PellarSample
