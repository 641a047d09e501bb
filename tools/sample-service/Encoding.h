#pragma once

#include <optional>
#include <string>
#include <string_view>

// Byte-level helpers shared by the log, the router and the endpoints; the
// service keeps raw bytes everywhere and converts only at its edges.
namespace PellarSample::Encoding {

std::string base64(std::string_view bytes);
// Strict: standard alphabet, padding required, nothing else allowed.
std::optional<std::string> fromBase64(std::string_view text);

bool isUtf8(std::string_view bytes);

// Path segments keep "+" as it is; query items turn it into a space, which is
// what the platform's service does with an unescaped "+".
std::string percentDecode(std::string_view text, bool plusIsSpace);

std::string lower(std::string_view text);
std::string hex(std::string_view bytes);

} // namespace PellarSample::Encoding
