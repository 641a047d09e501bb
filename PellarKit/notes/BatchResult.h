#pragma once

#include <PellarKit/client/Decode.h>

#include <cstdint>

namespace PellarKit {

// How many notes a batch call changed.
struct BatchResult final {
    std::int64_t changed = 0;

    static BatchResult fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::int64_t>(json, "changed")};
    }
};

} // namespace PellarKit
