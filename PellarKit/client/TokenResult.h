#pragma once

#include "Decode.h"

namespace PellarKit {

// The session token a sign-in returns.
struct TokenResult final {
    QString token;

    static TokenResult fromJson(const nlohmann::json &json) { return {Decode::required<QString>(json, "token")}; }
};

} // namespace PellarKit
