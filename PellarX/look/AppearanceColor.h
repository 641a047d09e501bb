#pragma once

#include <Scrivlet/style/MarkdownColor.h>

#include <QColor>

namespace PellarX {

using Appearance = Scrivlet::MarkdownColor::Appearance;

// The dark colour in the dark appearance, the light one otherwise.
inline const QColor &appearanceColor(Appearance appearance, const QColor &dark, const QColor &light)
{
    return appearance == Appearance::dark ? dark : light;
}

} // namespace PellarX
