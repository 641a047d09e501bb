#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace PellarX {

// What a completed native Apple ID authorisation hands over: the
// authorisation code and what the reader chose to share. Linux has no native
// Apple authorisation, so only the mapping from a credential's parts exists;
// the sign-in sheet's Apple button runs the browser sign-in.
struct AppleCredential final {
    QString code;
    std::optional<QString> name;
    std::optional<QString> email;

    // The credential for an authorisation's parts; throws AuthorizationError
    // (the authorisation failed) when the code is missing or is not UTF-8.
    static AppleCredential fromAuthorization(const std::optional<QByteArray> &code, std::optional<QString> name,
                                             std::optional<QString> email);

    friend bool operator==(const AppleCredential &, const AppleCredential &) = default;
};

} // namespace PellarX
