/*
 * Builds each interface font from the application's default font, changing only size and weight;
 * pixel sizes do not vary with the screen's DPI as point sizes would.
 */
#pragma once

#include <QFont>

namespace PellarX {

// The interface's text styles in logical pixels.
namespace TextStyles {

inline QFont sized(int pixels, int weight = QFont::Normal)
{
    // Picks up the application font at the time of the call, so a font made earlier keeps the old
    // family.
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

inline QFont body(int weight = QFont::Normal) { return sized(13, weight); }
inline QFont callout(int weight = QFont::Normal) { return sized(12, weight); }
inline QFont caption(int weight = QFont::Normal) { return sized(10, weight); }
inline QFont caption2(int weight = QFont::Normal) { return sized(10, weight); }
inline QFont headline() { return sized(13, QFont::DemiBold); }
inline QFont title3(int weight = QFont::Normal) { return sized(15, weight); }
inline QFont title2(int weight = QFont::Normal) { return sized(17, weight); }

} // namespace TextStyles

} // namespace PellarX
