#pragma once

#include <PellarKit/client/Defaults.h>

// The reading text size of article pages, in pixels, kept under
// "readingSize". The View menu's commands step it within 12...26; each
// command applies only the bound it moves towards, so a size stored outside
// the range comes back into it one step at a time.
namespace PellarX::ReadingSize {

inline constexpr const char *key = "readingSize";
inline constexpr double standard = 16;
inline constexpr double smallest = 12;
inline constexpr double largest = 26;

double bigger(double size);
double smaller(double size);

// The stored size; 16 when nothing (or nothing finite) is stored.
double stored(const PellarKit::Defaults &defaults);
void store(PellarKit::Defaults &defaults, double size);

} // namespace PellarX::ReadingSize
