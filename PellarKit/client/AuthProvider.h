#pragma once

#include "Decode.h"

#include <QStringList>

namespace PellarKit {

// One sign-in provider the service offers, with the flows it supports.
struct AuthProvider final {
    QString provider;
    bool configured = false;
    QStringList flows;

    bool signsInNatively() const { return configured && flows.contains(QStringLiteral("native"), Qt::CaseSensitive); }

    static AuthProvider fromJson(const nlohmann::json &json)
    {
        const auto flows = Decode::required<std::vector<QString>>(json, "flows");
        return {Decode::required<QString>(json, "provider"), Decode::required<bool>(json, "configured"),
                QStringList(flows.begin(), flows.end())};
    }

    friend bool operator==(const AuthProvider &, const AuthProvider &) = default;
};

inline size_t qHash(const AuthProvider &provider, size_t seed = 0)
{
    return qHashMulti(seed, provider.provider, provider.configured, provider.flows);
}

} // namespace PellarKit
