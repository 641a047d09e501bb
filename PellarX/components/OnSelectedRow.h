#pragma once

#include <PellarX/look/AppearanceColor.h>

namespace PellarX {

// A selected row of a focused list in the active window sits on the accent
// fill, so its content draws in the opposite appearance's colours; every
// other row keeps the appearance in force.
namespace OnSelectedRow {

inline Appearance appearance(bool selected, bool listFocused, bool windowActive, Appearance scheme)
{
    if (selected && listFocused && windowActive)
        return scheme == Appearance::dark ? Appearance::light : Appearance::dark;
    return scheme;
}

} // namespace OnSelectedRow

} // namespace PellarX
