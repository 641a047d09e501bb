#pragma once

#include <QColor>

#include <array>
#include <optional>

namespace Scrivlet {

// A colour that may differ between the light and the dark appearance, such
// as a page background that follows the desktop's colour scheme. Which
// appearance applies is always the caller's to say (from
// QStyleHints::colorScheme() or the palette); nothing here reads it.
class MarkdownColor final {
public:
    enum class Appearance { light, dark };

    // The same colour in both appearances.
    explicit MarkdownColor(const QColor &color);
    explicit MarkdownColor(const QColor &light, const QColor &dark);

    const QColor &light() const { return m_light; }
    const QColor &dark() const { return m_dark; }
    const QColor &resolved(Appearance appearance) const;

    // Shown at all: some appearance has sRGB components with alpha above 0.
    bool isVisible() const;

    // Red, green, blue and alpha in sRGB, from 0 to 1; nothing for a colour
    // that has no sRGB form (an invalid QColor).
    static std::optional<std::array<double, 4>> srgbComponents(const QColor &color);

    bool operator==(const MarkdownColor &other) const = default;

private:
    QColor m_light;
    QColor m_dark;
};

} // namespace Scrivlet
