#pragma once

#include "Route.h"

#include <functional>

namespace PellarX {

// How a reading page asks the detail column to show another page.
using Navigate = std::function<void(const Route &route)>;

// The way back from a page pushed on the detail column: whether there is
// one right now, and taking it.
struct Back final {
    std::function<bool()> available;
    std::function<void()> go;
};

} // namespace PellarX
