#pragma once

#include "Decode.h"

#include <QHashFunctions>

namespace PellarKit {

// The signed-in user.
struct SessionUser final {
    QString id;
    QString email;
    std::optional<QString> name;
    std::optional<bool> emailVerified;

    static SessionUser fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "id"), Decode::required<QString>(json, "email"),
                Decode::optional<QString>(json, "name"), Decode::optional<bool>(json, "email_verified")};
    }

    friend bool operator==(const SessionUser &, const SessionUser &) = default;
};

inline size_t qHash(const SessionUser &user, size_t seed = 0)
{
    return qHashMulti(seed, user.id, user.email, user.name.value_or(QString()), user.name.has_value(),
                      user.emailVerified.value_or(false), user.emailVerified.has_value());
}

} // namespace PellarKit
