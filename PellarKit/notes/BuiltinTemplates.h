#pragma once

#include "BuiltinTemplate.h"

#include <vector>

namespace PellarKit {

// The built-in templates for one language, in the service's order.
struct BuiltinTemplates final {
    std::vector<BuiltinTemplate> templates;

    static BuiltinTemplates fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<BuiltinTemplate>>(json, "templates")};
    }
};

} // namespace PellarKit
