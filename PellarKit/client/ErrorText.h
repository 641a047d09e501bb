#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace PellarKit::ErrorText {

// The largest attachment the client sends (25 MiB).
inline constexpr std::int64_t attachmentMaxBytes = 26214400;
// The largest image the client sends; the service counts it in decimal bytes.
inline constexpr std::int64_t imageMaxBytes = 100000000;

// One short sentence for the user, in the interface language, for any error.
// Only the service's code, status and details choose it: the service's own
// message is stranger text and never shown. Never fails.
QString of(const std::exception &error);
QString of(std::exception_ptr error);
// The sentence of() gives for an error its texts know, or nothing where it
// would only say that something went wrong.
std::optional<QString> known(std::exception_ptr error);

// The text for a file over its limit (images have their own, larger one), or
// nothing when the file may be sent. A file of exactly the limit is accepted.
std::optional<QString> tooBig(std::int64_t bytes, const QString &contentType);

} // namespace PellarKit::ErrorText
