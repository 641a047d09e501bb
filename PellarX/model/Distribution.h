#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QUrl>

namespace PellarX {

// Releases of the reader: the record the service publishes for the newest
// one, and the comparison of dotted versions.
namespace Distribution {

struct Release final {
    QString version;
    QUrl url; // where the release can be downloaded

    // Both keys are required; "url" must form a URL.
    static Release fromJson(const nlohmann::json &json);
};

// The running program's version (the build's project version).
QString currentVersion();

// Whether candidate is a higher dotted version than current. Pieces are
// signed decimal numbers; empty pieces are dropped, a piece that is not a
// number or does not fit 64 bits counts as 0, a missing piece is 0.
bool isNewer(const QString &candidate, const QString &current);

} // namespace Distribution

} // namespace PellarX
