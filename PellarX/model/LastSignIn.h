#pragma once

#include <QString>

#include <optional>

namespace PellarX {

// How the reader signed in last, kept under "pellar.lastSignIn" so that the
// sign-in sheet can offer the same way (and address) again.
struct LastSignIn final {
    enum class Method { Apple, Email };

    Method method = Method::Apple;
    QString email; // only for Email; may be empty

    static constexpr const char *storageKey = "pellar.lastSignIn";

    // Stores "email:" + address when an address is given, else "apple".
    static void remember(const std::optional<QString> &email);
    // Exactly "apple" gives Apple, "email:..." gives Email with the rest;
    // anything else, or nothing stored, gives nothing.
    static std::optional<LastSignIn> read();
    static std::optional<LastSignIn> parse(const std::optional<QString> &stored);

    friend bool operator==(const LastSignIn &, const LastSignIn &) = default;
};

} // namespace PellarX
