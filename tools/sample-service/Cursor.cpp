#include "Cursor.h"

#include "Encoding.h"

#include <stdexcept>

namespace PellarSample {

namespace {

// Encodes as "++++////"; eight bytes in all leave one "=" of padding.
constexpr std::string_view marker = "\xfb\xef\xbe\xff\xff\xff";
constexpr std::size_t largestOffset = 0xffff;

} // namespace

std::string Cursor::encode(std::size_t offset)
{
    if (offset > largestOffset)
        throw std::length_error("cursor offset too large");
    std::string bytes(marker);
    bytes += static_cast<char>((offset >> 8) & 0xff);
    bytes += static_cast<char>(offset & 0xff);
    return Encoding::base64(bytes);
}

std::optional<std::size_t> Cursor::decode(const std::string &cursor)
{
    const auto bytes = Encoding::fromBase64(cursor);
    if (!bytes || bytes->size() != marker.size() + 2 || !bytes->starts_with(marker))
        return std::nullopt;
    const auto high = static_cast<unsigned char>((*bytes)[marker.size()]);
    const auto low = static_cast<unsigned char>((*bytes)[marker.size() + 1]);
    return (std::size_t(high) << 8) | low;
}

} // namespace PellarSample
