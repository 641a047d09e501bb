/*
 * Builds a theme as a preset plus maps of CSS custom properties, and turns it into the JSON object
 * the page receives. The named builders choose a property name and a value format, then go through
 * token(), colorToken() or metric(), which change a copy, so calls can be chained and the shared
 * presets stay as they are. Colours become CSS text when they are added, so the maps hold only
 * strings. pageObject() reads the maps at the end and leaves out the empty ones.
 */
#include "MarkdownTheme.h"

#include "MarkdownCSS.h"

#include <algorithm>
#include <cmath>

namespace Scrivlet {

namespace {

// An absent colour stays absent, so that token() leaves its map alone instead of writing a
// fallback colour.
std::optional<QString> cssOf(const std::optional<QColor> &color)
{
    if (!color)
        return std::nullopt;
    return MarkdownTheme::cssColor(*color);
}

QJsonObject jsonOf(const MarkdownTheme::Tokens &tokens)
{
    QJsonObject object;
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Rounds before clamping: 0.5 gives 127.5 and so 128. The clamp matters for extended RGB colours,
// whose components may lie outside 0 to 1: 1.2 gives 306, which is held at 255.
int channel(double component) { return static_cast<int>(std::clamp(std::round(component * 255), 0.0, 255.0)); }

} // namespace

std::optional<MarkdownTheme::Preset> MarkdownTheme::Preset::fromRawValue(const QString &rawValue)
{
    // Tries the presets listed here against their own rawValue(), so a new case needs an entry in
    // this list as well as its text in rawValue(). Otherwise its name is not recognised.
    for (Preset preset : {system, github}) {
        if (preset.rawValue() == rawValue)
            return preset;
    }
    return std::nullopt;
}

QString MarkdownTheme::Preset::rawValue() const
{
    return m_value == github ? QStringLiteral("github") : QStringLiteral("system");
}

MarkdownTheme::MarkdownTheme(Preset preset, Tokens lightTokens, Tokens darkTokens, Tokens metricTokens,
                             Tokens codeLightTokens, Tokens codeDarkTokens)
    : preset(preset)
    , lightTokens(std::move(lightTokens))
    , darkTokens(std::move(darkTokens))
    , metricTokens(std::move(metricTokens))
    , codeLightTokens(std::move(codeLightTokens))
    , codeDarkTokens(std::move(codeDarkTokens))
{
}

const MarkdownTheme &MarkdownTheme::system()
{
    // Made on the first call and shared from then on. The empty maps mean that the preset applies
    // without overrides.
    static const MarkdownTheme theme(Preset::system, {}, {}, {}, {}, {});
    return theme;
}

const MarkdownTheme &MarkdownTheme::github()
{
    static const MarkdownTheme theme(Preset::github, {}, {}, {}, {}, {});
    return theme;
}

MarkdownTheme MarkdownTheme::token(const QString &name, const std::optional<QString> &light,
                                   const std::optional<QString> &dark) const
{
    MarkdownTheme copy = *this;
    // A present value replaces an earlier one of the same name, so in a chain of calls the last
    // one wins. An empty string also counts as present.
    if (light)
        copy.lightTokens[name] = *light;
    if (dark)
        copy.darkTokens[name] = *dark;
    return copy;
}

MarkdownTheme MarkdownTheme::colorToken(const QString &name, const std::optional<QColor> &light,
                                        const std::optional<QColor> &dark) const
{
    return token(name, cssOf(light), cssOf(dark));
}

MarkdownTheme MarkdownTheme::metric(const QString &name, const QString &value) const
{
    MarkdownTheme copy = *this;
    copy.metricTokens[name] = value;
    return copy;
}

MarkdownTheme MarkdownTheme::codeToken(const QString &name, const std::optional<QColor> &light,
                                       const std::optional<QColor> &dark) const
{
    MarkdownTheme copy = *this;
    // Code colours have maps of their own, so a name used here does not collide with the same name
    // in lightTokens or darkTokens.
    if (light)
        copy.codeLightTokens[name] = cssColor(*light);
    if (dark)
        copy.codeDarkTokens[name] = cssColor(*dark);
    return copy;
}

MarkdownTheme MarkdownTheme::linkColor(const std::optional<QColor> &light, const std::optional<QColor> &dark) const
{
    return colorToken(QStringLiteral("--chat-link-color"), light, dark);
}

MarkdownTheme MarkdownTheme::textColor(const std::optional<QColor> &light, const std::optional<QColor> &dark) const
{
    return colorToken(QStringLiteral("--chat-text-color"), light, dark);
}

MarkdownTheme MarkdownTheme::codeBlockSurface(const std::optional<QColor> &light,
                                              const std::optional<QColor> &dark) const
{
    return colorToken(QStringLiteral("--code-surface"), light, dark);
}

MarkdownTheme MarkdownTheme::codeBlockBorder(const std::optional<QColor> &light,
                                             const std::optional<QColor> &dark) const
{
    return colorToken(QStringLiteral("--code-border"), light, dark);
}

MarkdownTheme MarkdownTheme::blockquoteBorder(const std::optional<QColor> &light,
                                              const std::optional<QColor> &dark) const
{
    return colorToken(QStringLiteral("--md-blockquote-border"), light, dark);
}

MarkdownTheme MarkdownTheme::headingSize(int level, double em) const
{
    if (level < 1 || level > 6)
        return *this;
    // Level 2 at 1.5 sets "--md-h2-size" to "1.5em".
    return metric(QStringLiteral("--md-h%1-size").arg(level), MarkdownCSS::compactNumber(em) + QStringLiteral("em"));
}

MarkdownTheme MarkdownTheme::bodyLineHeight(double value) const
{
    // Written without a unit: CSS then multiplies the number by each element's own font size,
    // where a length would be inherited as it is.
    return metric(QStringLiteral("--md-body-line-height"), MarkdownCSS::compactNumber(value));
}

MarkdownTheme MarkdownTheme::fontFamily(const std::optional<QString> &body, const std::optional<QString> &headings,
                                        const std::optional<QString> &code) const
{
    MarkdownTheme copy = *this;
    // The text goes in as a CSS value unchanged, so the caller supplies any quotes and the
    // fallback list. Each of the three parts is set independently.
    if (body)
        copy.metricTokens[QStringLiteral("--md-font-family")] = *body;
    if (headings)
        copy.metricTokens[QStringLiteral("--md-heading-font-family")] = *headings;
    if (code)
        copy.metricTokens[QStringLiteral("--md-code-font-family")] = *code;
    return copy;
}

MarkdownTheme MarkdownTheme::codeCornerRadius(double px) const
{
    return metric(QStringLiteral("--md-code-radius"), MarkdownCSS::compactNumber(px) + QStringLiteral("px"));
}

QJsonObject MarkdownTheme::pageObject() const
{
    QJsonObject tokens;
    if (!lightTokens.isEmpty())
        tokens.insert(QStringLiteral("light"), jsonOf(lightTokens));
    if (!darkTokens.isEmpty())
        tokens.insert(QStringLiteral("dark"), jsonOf(darkTokens));
    if (!metricTokens.isEmpty())
        tokens.insert(QStringLiteral("metrics"), jsonOf(metricTokens));
    // The code maps sit one level deeper, under tokens.code, with light and dark keys of their
    // own. The object is added only when one of them has entries.
    QJsonObject code;
    if (!codeLightTokens.isEmpty())
        code.insert(QStringLiteral("light"), jsonOf(codeLightTokens));
    if (!codeDarkTokens.isEmpty())
        code.insert(QStringLiteral("dark"), jsonOf(codeDarkTokens));
    if (!code.isEmpty())
        tokens.insert(QStringLiteral("code"), code);

    // The preset is always present. A theme without overrides has no "tokens" key at all, so
    // system() gives just {"preset": "system"}.
    QJsonObject object{{QStringLiteral("preset"), preset.rawValue()}};
    if (!tokens.isEmpty())
        object.insert(QStringLiteral("tokens"), tokens);
    return object;
}

QString MarkdownTheme::cssColor(const QColor &color)
{
    const auto components = MarkdownColor::srgbComponents(color);
    if (!components)
        return QStringLiteral("#000000");
    const auto [red, green, blue, alpha] = *components;
    const int r = channel(red), g = channel(green), b = channel(blue);
    // Tested before alpha is rounded, so a colour just short of opaque still takes the rgba form,
    // with an alpha that may read 1.
    if (alpha >= 1)
        return QString::asprintf("#%02X%02X%02X", r, g, b);
    // Three decimals are enough to tell 8-bit alphas apart: 128 of 255 gives 0.502. The smallest
    // value above zero is 0.001, so compactNumber() never turns to exponent form here.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(r)
        .arg(g)
        .arg(b)
        .arg(MarkdownCSS::compactNumber(std::round(alpha * 1000) / 1000));
}

QString MarkdownTheme::cssColor(const MarkdownColor &color, MarkdownColor::Appearance appearance)
{
    // Picks the light or dark colour first, so both overloads share one format and one fallback.
    return cssColor(color.resolved(appearance));
}

} // namespace Scrivlet
