#pragma once

#include "AuthProvider.h"

namespace PellarKit {

struct AuthProviderList final {
    std::vector<AuthProvider> providers;

    static AuthProviderList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<AuthProvider>>(json, "providers")};
    }
};

} // namespace PellarKit
