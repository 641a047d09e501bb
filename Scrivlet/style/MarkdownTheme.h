#pragma once

#include "MarkdownColor.h"

#include <QColor>
#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace Scrivlet {

// Which of the page's built-in looks to start from, and the CSS custom
// properties that override it. Every builder returns a changed copy; an
// absent argument leaves that map as it was.
struct MarkdownTheme final {
    class Preset final {
    public:
        enum Value { system, github };

        constexpr Preset(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        // Exactly the case names, case-sensitively.
        static std::optional<Preset> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // Custom-property name to CSS value.
    using Tokens = QMap<QString, QString>;

    explicit MarkdownTheme(Preset preset, Tokens lightTokens, Tokens darkTokens, Tokens metricTokens,
                           Tokens codeLightTokens, Tokens codeDarkTokens);

    static const MarkdownTheme &system();
    static const MarkdownTheme &github();

    MarkdownTheme token(const QString &name, const std::optional<QString> &light,
                        const std::optional<QString> &dark) const;
    // token() with colours. A separate name because QColor converts from
    // QString, which would make a text call ambiguous.
    MarkdownTheme colorToken(const QString &name, const std::optional<QColor> &light,
                             const std::optional<QColor> &dark) const;
    MarkdownTheme metric(const QString &name, const QString &value) const;
    MarkdownTheme codeToken(const QString &name, const std::optional<QColor> &light,
                            const std::optional<QColor> &dark) const;

    MarkdownTheme linkColor(const std::optional<QColor> &light, const std::optional<QColor> &dark) const;
    MarkdownTheme textColor(const std::optional<QColor> &light, const std::optional<QColor> &dark) const;
    MarkdownTheme codeBlockSurface(const std::optional<QColor> &light, const std::optional<QColor> &dark) const;
    MarkdownTheme codeBlockBorder(const std::optional<QColor> &light, const std::optional<QColor> &dark) const;
    MarkdownTheme blockquoteBorder(const std::optional<QColor> &light, const std::optional<QColor> &dark) const;
    // Levels outside 1 to 6 leave the theme as it is.
    MarkdownTheme headingSize(int level, double em) const;
    MarkdownTheme bodyLineHeight(double value) const;
    MarkdownTheme fontFamily(const std::optional<QString> &body, const std::optional<QString> &headings,
                             const std::optional<QString> &code) const;
    MarkdownTheme codeCornerRadius(double px) const;

    // The theme as the page receives it: the preset and only the maps that
    // hold something.
    QJsonObject pageObject() const;

    // "#RRGGBB" when opaque, else "rgba(r, g, b, a)"; "#000000" for a colour
    // without an sRGB form.
    static QString cssColor(const QColor &color);
    static QString cssColor(const MarkdownColor &color, MarkdownColor::Appearance appearance);

    bool operator==(const MarkdownTheme &other) const = default;

    Preset preset;
    Tokens lightTokens;
    Tokens darkTokens;
    // For both appearances: sizes, fonts, line height.
    Tokens metricTokens;
    Tokens codeLightTokens;
    Tokens codeDarkTokens;
};

inline size_t qHash(MarkdownTheme::Preset preset, size_t seed = 0) { return qHash(preset.rawValue(), seed); }

} // namespace Scrivlet
