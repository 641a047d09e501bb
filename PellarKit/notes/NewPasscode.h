#pragma once

#include <PellarKit/client/Decode.h>

namespace PellarKit {

// The passcode a share asks for after it was set or renewed.
struct NewPasscode final {
    QString passcode;

    static NewPasscode fromJson(const nlohmann::json &json) { return {Decode::required<QString>(json, "passcode")}; }
};

} // namespace PellarKit
