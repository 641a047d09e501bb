#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character-level helpers for the article and publishing endpoints, which
// judge texts the way a reader sees them rather than by bytes.
namespace PellarSample::Text {

// Malformed UTF-8 bytes come out as U+FFFD each, so a length is never zero
// for a non-empty text.
std::u32string codePoints(std::string_view utf8);
std::string utf8(std::u32string_view codePoints);

// Characters as a reader counts them: code points without the combining
// marks, joiners and modifiers that attach to the one before.
std::size_t visibleLength(std::string_view utf8);

// Blanks, tabs and line breaks (ASCII and the ideographic space) removed at
// both ends.
std::string trimmed(std::string_view utf8);

// Han, kana and hangul: scripts written without spaces between words.
bool isCjk(char32_t c);
bool isKana(char32_t c);
bool isHangul(char32_t c);

// Letters and digits of every script; punctuation, symbols and spaces are
// not. A close approximation without a Unicode database.
bool isWordCharacter(char32_t c);

} // namespace PellarSample::Text
