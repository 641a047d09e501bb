#pragma once

#include <QString>

#include <cstdint>

// User-perceived characters (extended grapheme clusters) for the limits of
// note texts and file names.
namespace PellarKit::Graphemes {

std::int64_t count(const QString &text);

// The first `n` characters of the text.
QString first(const QString &text, std::int64_t n);

// The longest start of the text that ends at a character boundary and holds
// at most `maxBytes` bytes in UTF-8.
QString firstBytes(const QString &text, std::int64_t maxBytes);

} // namespace PellarKit::Graphemes
