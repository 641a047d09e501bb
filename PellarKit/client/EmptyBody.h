#pragma once

#include <nlohmann/json.hpp>

namespace PellarKit {

// The "nothing" body and result: sends "{}", and as a result type makes the
// client skip reading the reply body at all.
struct EmptyBody final {
    static EmptyBody fromJson(const nlohmann::json &) { return {}; }
    nlohmann::json toJson() const { return nlohmann::json::object(); }
    bool operator==(const EmptyBody &) const = default;
};

} // namespace PellarKit
