/*
 * Steps a size by one pixel and moves it to and from the caller's defaults, with bounds applied
 * only when stepping.
 */
#include "ReadingSize.h"

#include <algorithm>
#include <cmath>

namespace PellarX::ReadingSize {

// From 25.5 this gives 26, not 26.5.
double bigger(double size) { return std::min(size + 1, largest); }

double smaller(double size) { return std::max(size - 1, smallest); }

double stored(const PellarKit::Defaults &defaults)
{
    const auto value = defaults.number(QString::fromLatin1(key));
    return value && std::isfinite(*value) ? *value : standard;
}

void store(PellarKit::Defaults &defaults, double size)
{
    defaults.set(QString::fromLatin1(key), size);
    defaults.sync();
}

} // namespace PellarX::ReadingSize
