#pragma once

#include <string_view>

namespace PellarSample {

// The reading-time estimate the platform shows beside an article: prose at
// 230 words or 400 CJK characters a minute, code at a tenth of that weight.
class ReadingTime final {
public:
    // Whole minutes, at least 1.
    static int minutes(std::string_view markdown);
};

} // namespace PellarSample
