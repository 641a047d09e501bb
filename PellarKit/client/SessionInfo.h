#pragma once

#include "SessionUser.h"

namespace PellarKit {

// The current session: the service wraps the signed-in user in it.
struct SessionInfo final {
    SessionUser user;

    static SessionInfo fromJson(const nlohmann::json &json) { return {Decode::required<SessionUser>(json, "user")}; }

    friend bool operator==(const SessionInfo &, const SessionInfo &) = default;
};

inline size_t qHash(const SessionInfo &session, size_t seed = 0) { return qHash(session.user, seed); }

} // namespace PellarKit
