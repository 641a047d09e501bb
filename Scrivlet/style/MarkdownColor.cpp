#include "MarkdownColor.h"

namespace Scrivlet {

MarkdownColor::MarkdownColor(const QColor &color)
    : m_light(color)
    , m_dark(color)
{
}

MarkdownColor::MarkdownColor(const QColor &light, const QColor &dark)
    : m_light(light)
    , m_dark(dark)
{
}

const QColor &MarkdownColor::resolved(Appearance appearance) const
{
    return appearance == Appearance::dark ? m_dark : m_light;
}

bool MarkdownColor::isVisible() const
{
    for (const QColor *color : {&m_light, &m_dark}) {
        if (const auto components = srgbComponents(*color); components && (*components)[3] > 0)
            return true;
    }
    return false;
}

std::optional<std::array<double, 4>> MarkdownColor::srgbComponents(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // Extended RGB is already sRGB and may lie outside 0...1; converting it
    // would clamp, so it is read as it is.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return std::array<double, 4>{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace Scrivlet
