#include "Text.h"

namespace PellarSample::Text {

namespace {

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool attachesToPrevious(char32_t c)
{
    return inRange(c, 0x0300, 0x036F) || inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF)
        || inRange(c, 0x20D0, 0x20FF) || inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0xFE00, 0xFE0F) || c == 0x200C
        || c == 0x200D || inRange(c, 0x1F3FB, 0x1F3FF) || inRange(c, 0xE0020, 0xE007F) || inRange(c, 0x3099, 0x309A);
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == 0x00A0; }

} // namespace

std::u32string codePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6         ? 2
            : (lead >> 4) == 0xE         ? 3
            : (lead >> 3) == 0x1E        ? 4
                                         : 0;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(value);
        i += length;
    }
    return out;
}

std::string utf8(std::u32string_view codePoints)
{
    std::string out;
    for (const char32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t visibleLength(std::string_view text)
{
    std::size_t count = 0;
    bool afterJoiner = false;
    for (const char32_t c : codePoints(text)) {
        if (!attachesToPrevious(c) && !afterJoiner)
            ++count;
        afterJoiner = c == 0x200D;
    }
    return count;
}

std::string trimmed(std::string_view text)
{
    auto points = codePoints(text);
    std::size_t start = 0;
    std::size_t end = points.size();
    while (start < end && isBlank(points[start]))
        ++start;
    while (end > start && isBlank(points[end - 1]))
        --end;
    return utf8(std::u32string_view(points).substr(start, end - start));
}

bool isCjk(char32_t c)
{
    return inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x3040, 0x30FF)
        || inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0x1100, 0x11FF);
}

bool isKana(char32_t c) { return inRange(c, 0x3040, 0x30FF); }

bool isHangul(char32_t c) { return inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0x1100, 0x11FF); }

bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (inRange(c, 0x00A0, 0x00BF))
        return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA || inRange(c, 0xBC, 0xBE);
    if (c == 0xD7 || c == 0xF7)
        return false;
    // Punctuation, symbols, arrows, box drawing, dingbats and their CJK and
    // full-width counterparts; emoji and pictographs.
    if (inRange(c, 0x2000, 0x206F) || inRange(c, 0x20A0, 0x20CF) || inRange(c, 0x2190, 0x2BFF)
        || inRange(c, 0x2E00, 0x2E7F) || inRange(c, 0x3000, 0x3004) || inRange(c, 0x3008, 0x3020) || c == 0x3030
        || inRange(c, 0xFE10, 0xFE1F) || inRange(c, 0xFE30, 0xFE6F) || inRange(c, 0xFF01, 0xFF0F)
        || inRange(c, 0xFF1A, 0xFF20) || inRange(c, 0xFF3B, 0xFF40) || inRange(c, 0xFF5B, 0xFF65)
        || inRange(c, 0x1F000, 0x1FAFF) || c == 0xFFFD || attachesToPrevious(c))
        return false;
    return true;
}

} // namespace PellarSample::Text
