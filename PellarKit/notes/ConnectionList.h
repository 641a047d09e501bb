#pragma once

#include "Connection.h"

#include <vector>

namespace PellarKit {

// The tools that hold access to the user's notes, in the service's order.
struct ConnectionList final {
    std::vector<Connection> connections;

    static ConnectionList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<Connection>>(json, "connections")};
    }
};

} // namespace PellarKit
