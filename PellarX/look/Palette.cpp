/*
 * Builds the reader's colours as light and dark pairs and turns them into a widget palette. Each
 * named colour is made on its first call, and later calls return a reference to that same object.
 * qtPalette picks one side of each pair for the requested appearance; its result is a snapshot
 * that does not follow a later change, so it has to be built again then.
 */
#include "Palette.h"

namespace PellarX {

namespace {

// Red is bits 16 to 23, green 8 to 15 and blue 0 to 7; higher bits are ignored. 0xFAF9F5 gives
// 250, 249 and 245, or about 0.980, 0.976 and 0.961.
QColor opaque(std::uint32_t value)
{
    return QColor::fromRgbF(static_cast<float>(((value >> 16) & 0xFF) / 255.0),
                            static_cast<float>(((value >> 8) & 0xFF) / 255.0),
                            static_cast<float>((value & 0xFF) / 255.0), 1.0f);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The desktop's grey of white level 0.98.
QColor nearWhite(double alpha) { return QColor::fromRgbF(0.98f, 0.98f, 0.98f, static_cast<float>(alpha)); }

} // namespace

Scrivlet::MarkdownColor Palette::dynamicColor(std::uint32_t light, std::uint32_t dark)
{
    return Scrivlet::MarkdownColor(opaque(light), opaque(dark));
}

#define PELLARX_PALETTE_COLOR(name, light, dark)                                                                       \
    const Scrivlet::MarkdownColor &Palette::name()                                                                     \
    {                                                                                                                  \
        static const Scrivlet::MarkdownColor color = dynamicColor(light, dark);                                        \
        return color;                                                                                                  \
    }

// accent repeats the values of ink, and pageBackground those of paper. Nothing ties them together,
// so a change to one leaves the other as it was.
PELLARX_PALETTE_COLOR(paper, 0xFAF9F5, 0x262624)
PELLARX_PALETTE_COLOR(card, 0xFFFFFF, 0x30302E)
PELLARX_PALETTE_COLOR(fill, 0xF0EEE6, 0x3D3D3A)
PELLARX_PALETTE_COLOR(ink, 0x1F1E1D, 0xF5F4ED)
PELLARX_PALETTE_COLOR(inkSoft, 0x3D3D3A, 0xDEDCD1)
PELLARX_PALETTE_COLOR(muted, 0x73726C, 0xB0AEA5)
PELLARX_PALETTE_COLOR(faint, 0xB0AEA5, 0x73726C)
PELLARX_PALETTE_COLOR(accent, 0x1F1E1D, 0xF5F4ED)
PELLARX_PALETTE_COLOR(onAccent, 0xFAF9F5, 0x1F1E1D)
PELLARX_PALETTE_COLOR(notice, 0x9C4421, 0xEBA488)
PELLARX_PALETTE_COLOR(error, 0xB3261E, 0xF2B8B5)
PELLARX_PALETTE_COLOR(pageBackground, 0xFAF9F5, 0x262624)

#undef PELLARX_PALETTE_COLOR

const Scrivlet::MarkdownColor &Palette::rule()
{
    // Translucent, so the colour tints what lies beneath it: ink's light value at 12 % for light,
    // near-white at 10 % for dark. dynamicColor makes only opaque pairs, hence the direct
    // construction.
    static const Scrivlet::MarkdownColor color(withAlpha(opaque(0x1F1E1D), 0.12), nearWhite(0.10));
    return color;
}

const Scrivlet::MarkdownColor &Palette::border()
{
    static const Scrivlet::MarkdownColor color(withAlpha(opaque(0x1F1E1D), 0.22), nearWhite(0.20));
    return color;
}

QPalette Palette::qtPalette(Appearance appearance)
{
    const auto c = [appearance](const Scrivlet::MarkdownColor &color) { return resolved(color, appearance); };
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, c(paper()));
        palette.setColor(group, QPalette::Base, c(card()));
        palette.setColor(group, QPalette::AlternateBase, c(fill()));
        palette.setColor(group, QPalette::Button, c(card()));
        palette.setColor(group, QPalette::Text, c(ink()));
        palette.setColor(group, QPalette::WindowText, c(ink()));
        palette.setColor(group, QPalette::ButtonText, c(ink()));
        palette.setColor(group, QPalette::PlaceholderText, c(muted()));
        palette.setColor(group, QPalette::ToolTipBase, c(card()));
        palette.setColor(group, QPalette::ToolTipText, c(ink()));
        // Only the active group gets the accent; the others get the quieter fill. The text colour
        // below switches on the same test, because onAccent on fill would be near-white on
        // near-white in light.
        palette.setColor(group, QPalette::Highlight, group == QPalette::Active ? c(accent()) : c(fill()));
        palette.setColor(group, QPalette::HighlightedText, group == QPalette::Active ? c(onAccent()) : c(ink()));
        palette.setColor(group, QPalette::Link, c(inkSoft()));
        palette.setColor(group, QPalette::Mid, c(rule()));
        palette.setColor(group, QPalette::Light, c(card()));
        palette.setColor(group, QPalette::Dark, c(muted()));
        palette.setColor(group, QPalette::Shadow, c(muted()));
    }
    // Must follow the loop above, which sets these roles to ink in the disabled group too.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c(faint()));
    return palette;
}

} // namespace PellarX
