#include "ReadingTime.h"

#include "Text.h"

#include <cmath>
#include <string>

namespace PellarSample {

namespace {

double minutesOf(std::string_view text)
{
    double words = 0;
    double cjk = 0;
    bool inWord = false;
    for (const char32_t c : Text::codePoints(text)) {
        // A CJK character counts on its own and splits the words around it.
        const bool cjkCharacter = Text::isCjk(c);
        if (cjkCharacter)
            ++cjk;
        const bool wordCharacter = !cjkCharacter && Text::isWordCharacter(c);
        if (wordCharacter && !inWord)
            ++words;
        inWord = wordCharacter;
    }
    return words / 230.0 + cjk / 400.0;
}

} // namespace

int ReadingTime::minutes(std::string_view markdown)
{
    // Fences need not start a line, and one left open runs to the end.
    std::string prose;
    std::string code;
    std::size_t at = 0;
    while (at < markdown.size()) {
        const auto backticks = markdown.find("```", at);
        const auto tildes = markdown.find("~~~", at);
        const auto start = std::min(backticks, tildes);
        if (start == std::string_view::npos) {
            prose.append(markdown.substr(at));
            break;
        }
        const auto fence = markdown.substr(start, 3);
        const auto close = markdown.find(fence, start + 3);
        const auto end = close == std::string_view::npos ? markdown.size() : close + 3;
        prose.append(markdown.substr(at, start - at));
        prose += ' ';
        if (!code.empty())
            code += '\n';
        code.append(markdown.substr(start, end - start));
        at = end;
    }
    const double estimate = minutesOf(prose) + minutesOf(code) / 10.0;
    const auto rounded = static_cast<int>(std::round(estimate));
    return rounded < 2 ? 1 : rounded;
}

} // namespace PellarSample
