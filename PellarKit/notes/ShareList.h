#pragma once

#include "Share.h"

namespace PellarKit {

// The shares of one note.
struct ShareList final {
    std::vector<Share> shares;

    static ShareList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<Share>>(json, "shares")};
    }
};

} // namespace PellarKit
