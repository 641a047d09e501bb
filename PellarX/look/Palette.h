#pragma once

#include "AppearanceColor.h"

#include <Scrivlet/style/MarkdownColor.h>

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace PellarX {

// The reader's named colours, each a light and a dark value. Views resolve a
// colour for the appearance they draw in (DesktopAppearance, or the
// opposite one inside a selected row) each time they paint.
class Palette final {
public:
    Palette() = delete;

    // Two opaque sRGB colours given as 0xRRGGBB.
    static Scrivlet::MarkdownColor dynamicColor(std::uint32_t light, std::uint32_t dark);

    static const Scrivlet::MarkdownColor &paper();
    static const Scrivlet::MarkdownColor &card();
    static const Scrivlet::MarkdownColor &fill();
    static const Scrivlet::MarkdownColor &ink();
    static const Scrivlet::MarkdownColor &inkSoft();
    static const Scrivlet::MarkdownColor &muted();
    static const Scrivlet::MarkdownColor &faint();
    static const Scrivlet::MarkdownColor &accent();
    static const Scrivlet::MarkdownColor &onAccent();
    static const Scrivlet::MarkdownColor &notice();
    static const Scrivlet::MarkdownColor &error();
    static const Scrivlet::MarkdownColor &rule();
    static const Scrivlet::MarkdownColor &border();
    // The paper tone as the render view's background.
    static const Scrivlet::MarkdownColor &pageBackground();

    // A widget palette from these colours: paper windows, ink text, the
    // accent as highlight.
    static QPalette qtPalette(Appearance appearance);
};

// The colour for one appearance.
inline QColor resolved(const Scrivlet::MarkdownColor &color, Appearance appearance)
{
    return appearanceColor(appearance, color.dark(), color.light());
}

} // namespace PellarX
