/*
 * Builds page themes in layers. The library's system theme is overlaid once with shared colours,
 * metrics and syntax colours, and each request then sets fonts, line height and text settings on
 * top of that base. Theme calls return a new theme instead of changing the one they are called on,
 * so a result has to be chained or assigned to count, and the shared base stays as built. The
 * document theme sets some names the base already holds, so its values must be applied after it.
 */
#include "ReadingTheme.h"

#include "ReadingFonts.h"

namespace PellarX {

namespace {

using Scrivlet::MarkdownTheme;

// Takes red, green and blue from the high byte down: 0xF0EEE6 gives 240, 238, 230. Bits above
// these 24 are masked off, so opacity can only come from alpha, a fraction from 0 to 1.
QColor rgb(unsigned value, double alpha = 1)
{
    QColor color = QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// One colour for each appearance. Pairs are filled by position, so the light colour has to come
// first.
struct Pair final {
    QColor light;
    QColor dark;
};

// The page's colour pairs.
const Pair ink{rgb(0x1F1E1D), rgb(0xF5F4ED)};
const Pair text{rgb(0x1F1E1D), rgb(0xE2E0D6)};
const Pair quote{rgb(0x3D3D3A), rgb(0xBDBBB2)};
const Pair muted{rgb(0x73726C), rgb(0xB0AEA5)};
const Pair paper{rgb(0xFAF9F5), rgb(0x1F1E1D)};
// Translucent, so that a line shades whatever surface lies under it: dark on light surfaces,
// near-white on dark ones. The strong line below has about twice the opacity.
const Pair hairline{rgb(0x1F1E1D, 0.12), rgb(0xFAF9F5, 0.10)};
const Pair strongLine{rgb(0x1F1E1D, 0.22), rgb(0xFAF9F5, 0.20)};

MarkdownTheme withColor(const MarkdownTheme &theme, const char *name, const Pair &pair)
{
    return theme.colorToken(QString::fromLatin1(name), pair.light, pair.dark);
}

// Applies the entries in list order, reassigning the theme each time because metric() hands back a
// new one. The theme is taken by value, so the caller's own copy changes only if it assigns the
// result.
MarkdownTheme withMetrics(MarkdownTheme theme, std::initializer_list<std::pair<const char *, const char *>> metrics)
{
    for (const auto &[name, value] : metrics)
        theme = theme.metric(QString::fromLatin1(name), QString::fromUtf8(value));
    return theme;
}

MarkdownTheme buildBase()
{
    // Whatever is not set below keeps the library's system value.
    MarkdownTheme theme = MarkdownTheme::system();
    // Links take the text colour, so the underline set further down is what marks them out.
    theme = theme.textColor(text.light, text.dark).linkColor(text.light, text.dark);
    theme = withColor(theme, "--chat-secondary-text-color", muted);
    theme = withColor(theme, "--chat-code-color", ink);
    theme = withColor(theme, "--chat-inline-code-bg", {rgb(0xF0EEE6), rgb(0x3D3D3A)});
    theme = withColor(theme, "--chat-fill", {rgb(0xF0EEE6), rgb(0x3D3D3A)});
    theme = withColor(theme, "--chat-table-border", hairline);
    theme = withColor(theme, "--chat-success", {rgb(0x4D7A3A), rgb(0x9DC08B)});
    theme = withColor(theme, "--md-error-color", {rgb(0xB3261E), rgb(0xF2B8B5)});
    // The table head rule and the checkbox border below refer to these two names through var().
    // That lets one metric string carry a colour that differs between light and dark; renaming
    // either name here means changing those strings too.
    theme = withColor(theme, "--pellar-line-strong", strongLine);
    theme = withColor(theme, "--pellar-muted", muted);
    theme = theme.codeBlockSurface(rgb(0xF5F4ED), rgb(0x262624))
                .codeBlockBorder(rgb(0x1F1E1D, 0.08), rgb(0xFAF9F5, 0.08))
                .codeCornerRadius(8);
    // Sizes in em follow the surrounding text, so 0.8em comes to 12.8px within 16px text, while px
    // values stay fixed at every reading size.
    theme = withMetrics(theme,
                        {{"--md-hairline", "1px"},
                         {"--md-code-block-size", "0.8em"},
                         {"--md-code-block-line-height", "1.55"},
                         {"--md-inline-code-size", "0.85em"},
                         {"--md-inline-code-padding", "0 0.35em"},
                         {"--md-inline-code-radius", "4px"},
                         {"--md-inline-code-display", "inline-block"},
                         {"--md-inline-code-line-height", "1.5"}});
    theme = theme.blockquoteBorder(strongLine.light, strongLine.dark);
    theme = withColor(theme, "--md-blockquote-color", quote);
    // A CSS keyword rather than a QColor, hence token(), which takes one string for light and one
    // for dark.
    theme = theme.token(QStringLiteral("--md-blockquote-background"), QStringLiteral("transparent"),
                        QStringLiteral("transparent"));
    // The checkbox is measured from the page's font size and grows with it: at 16px the box is
    // 15.2px and its offset 2.24px. The rules draw their colours from the variables set above.
    theme = withMetrics(theme,
                        {{"--md-blockquote-border-width", "2px"},
                         {"--md-blockquote-padding", "0 0 0 1em"},
                         {"--md-table-font-family", "-apple-system, system-ui, sans-serif"},
                         {"--md-table-font-size", "0.88em"},
                         {"--md-table-max-column", "20em"},
                         {"--md-table-width", "auto"},
                         {"--md-table-frame", "none"},
                         {"--md-table-radius", "0"},
                         {"--md-table-cell-padding", "8px 14px"},
                         {"--md-table-edge-inset", "0"},
                         {"--md-table-cell-align", "top"},
                         {"--md-table-column-rule", "none"},
                         {"--md-table-row-rule", "1px solid var(--chat-table-border)"},
                         {"--md-table-head-rule", "1.5px solid var(--pellar-line-strong)"},
                         {"--md-table-numeric", "tabular-nums"},
                         {"--md-table-scroll-fade", "40px"},
                         {"--md-task-checkbox-appearance", "none"},
                         {"--md-task-checkbox-size", "calc(var(--markdown-font-size) * 0.95)"},
                         {"--md-task-checkbox-margin", "0"},
                         {"--md-task-checkbox-offset", "calc(var(--markdown-font-size) * 0.14)"},
                         {"--md-task-label-display", "flex"},
                         {"--md-task-label-gap", "0.55em"},
                         {"--md-task-checkbox-border", "1.5px solid var(--pellar-muted)"},
                         {"--md-task-checkbox-radius", "4px"},
                         {"--md-task-checkbox-mark", "\"\""}});
    // A checked box is filled with ink and its mark drawn in paper. Both pairs swap dark and light
    // between the appearances, so the mark contrasts with the fill in each.
    theme = withColor(theme, "--md-task-checkbox-checked-color", ink);
    theme = withColor(theme, "--md-task-checkbox-mark-color", paper);
    theme = withColor(theme, "--md-task-done-color", muted);
    // The document theme sets levels 1 to 3 again; level 4 keeps the value given here.
    theme = theme.headingSize(1, 1.45).headingSize(2, 1.25).headingSize(3, 1.1).headingSize(4, 1.0);
    theme = withMetrics(theme,
                        {{"--md-heading-weight", "600"},
                         {"--md-heading-line-height", "1.35"},
                         {"--md-heading-text-wrap", "balance"},
                         {"--md-paragraph-margin", "0.7em"},
                         {"--md-list-indent", "1.35em"},
                         {"--md-list-item-margin", "0.2em"},
                         {"--md-link-decoration", "underline"},
                         {"--md-link-decoration-color", "rgba(128, 126, 118, 0.55)"},
                         {"--md-link-underline-offset", "3px"},
                         {"--md-diagram-font-family", "-apple-system, system-ui, sans-serif"},
                         {"--hljs-comment-style", "italic"}});
    for (const auto &entry : ReadingTheme::highlightColors())
        theme = theme.codeToken(entry.variable, entry.light, entry.dark);
    return theme;
}

} // namespace

const QList<ReadingTheme::CodeColor> &ReadingTheme::highlightColors()
{
    // The first entry holds the same pair as codeBlockSurface in buildBase, so the two have to
    // change together for a block to keep one background. The addition and deletion backgrounds
    // are translucent and tint that surface instead of covering it. The list is built on the first
    // call and lives until the program ends, so the reference may be kept.
    static const QList<CodeColor> colors{
        {QStringLiteral("--hljs-bg"), rgb(0xF5F4ED), rgb(0x262624)},
        {QStringLiteral("--hljs-color"), rgb(0x1F1E1D), rgb(0xF5F4ED)},
        {QStringLiteral("--hljs-keyword"), rgb(0x9C4421), rgb(0xEBA488)},
        {QStringLiteral("--hljs-name"), rgb(0x9C4421), rgb(0xEBA488)},
        {QStringLiteral("--hljs-string"), rgb(0x4D7A3A), rgb(0xA9C79A)},
        {QStringLiteral("--hljs-attr"), rgb(0x6E4A7E), rgb(0xCDB0D6)},
        {QStringLiteral("--hljs-title"), rgb(0x8A5A00), rgb(0xE3C07F)},
        {QStringLiteral("--hljs-built-in"), rgb(0x8A5A00), rgb(0xE3C07F)},
        {QStringLiteral("--hljs-comment"), rgb(0x73726C), rgb(0x9C9A92)},
        {QStringLiteral("--hljs-bullet"), rgb(0x73726C), rgb(0xB0AEA5)},
        {QStringLiteral("--hljs-subst"), rgb(0x1F1E1D), rgb(0xF5F4ED)},
        {QStringLiteral("--hljs-section"), rgb(0x1F1E1D), rgb(0xF5F4ED)},
        {QStringLiteral("--hljs-strong-color"), rgb(0x1F1E1D), rgb(0xF5F4ED)},
        {QStringLiteral("--hljs-emphasis-color"), rgb(0x1F1E1D), rgb(0xF5F4ED)},
        {QStringLiteral("--hljs-addition-color"), rgb(0x4D7A3A), rgb(0xA9C79A)},
        {QStringLiteral("--hljs-addition-bg"), rgb(0x4D7A3A, 0.12), rgb(0x9DC08B, 0.14)},
        {QStringLiteral("--hljs-deletion-color"), rgb(0xB3261E), rgb(0xF2B8B5)},
        {QStringLiteral("--hljs-deletion-bg"), rgb(0xB3261E, 0.10), rgb(0xF2B8B5, 0.12)},
    };
    return colors;
}

const Scrivlet::MarkdownTheme &ReadingTheme::baseTheme()
{
    // Built on the first call, not at load, because buildBase reads the colour pairs above, which
    // are themselves filled during static initialisation. A static initialiser in another source
    // file must not call this, as the order between files is not fixed.
    static const MarkdownTheme theme = buildBase();
    return theme;
}

Scrivlet::MarkdownTheme ReadingTheme::readingTheme(ReadingFont font, ContentLanguage language)
{
    // Typeface and language together choose the body and heading stacks; code uses the same stack
    // for every combination.
    const auto stacks = ReadingFonts::fontStacks(font, language);
    // Every language other than en takes the second value of each choice below.
    const bool latin = language == ContentLanguage::en;
    // At 16px the line height is 26.4px for en and 28.8px otherwise. The base sets neither the
    // wrapping nor the autospace metric, so both branches name a value explicitly.
    return baseTheme()
        .fontFamily(stacks.body, stacks.headings, ReadingFonts::codeStack())
        .bodyLineHeight(latin ? 1.65 : 1.8)
        .metric(QStringLiteral("--md-text-wrap"), latin ? QStringLiteral("pretty") : QStringLiteral("wrap"))
        .metric(QStringLiteral("--md-text-autospace"),
                latin ? QStringLiteral("no-autospace") : QStringLiteral("normal"));
}

// Takes no ReadingFont: body and headings share one sans stack, so the reader's typeface choice
// has no effect here.
Scrivlet::MarkdownTheme ReadingTheme::documentTheme(ContentLanguage language)
{
    const bool latin = language == ContentLanguage::en;
    const QString sans = QStringLiteral("-apple-system, system-ui, sans-serif");
    // Justified text stretches the gaps between words, and automatic hyphenation keeps those gaps
    // small by letting long words break, so the two settings belong together. The heading sizes
    // replace the base's larger ones: level 1 goes from 1.45 to 1.25.
    MarkdownTheme theme = baseTheme()
                              .fontFamily(sans, sans, ReadingFonts::codeStack())
                              .bodyLineHeight(latin ? 1.6 : 1.75)
                              .metric(QStringLiteral("--md-text-wrap"), QStringLiteral("wrap"))
                              .metric(QStringLiteral("--md-text-align"), QStringLiteral("justify"))
                              .metric(QStringLiteral("--md-hyphens"), QStringLiteral("auto"))
                              .metric(QStringLiteral("--md-text-autospace"),
                                      latin ? QStringLiteral("no-autospace") : QStringLiteral("normal"))
                              .headingSize(1, 1.25)
                              .headingSize(2, 1.12)
                              .headingSize(3, 1);
    // These names are all in the base as well, so they must be set after it: list indent, for
    // example, goes from 1.35em to 1.25em.
    theme = withMetrics(theme,
                        {{"--md-heading-line-height", "1.4"},
                         {"--md-paragraph-margin", "0.75em"},
                         {"--md-list-indent", "1.25em"},
                         {"--md-list-item-margin", "0.35em"}});
    // Inline code loses its box here. With the fill transparent, padding would only leave a gap
    // around the code, so it goes too, and inline display lets code flow and break with the
    // sentence. The size rises from 0.85em to 0.92em, nearer to the text around it.
    return theme
        .token(QStringLiteral("--chat-inline-code-bg"), QStringLiteral("transparent"), QStringLiteral("transparent"))
        .metric(QStringLiteral("--md-inline-code-size"), QStringLiteral("0.92em"))
        .metric(QStringLiteral("--md-inline-code-padding"), QStringLiteral("0"))
        .metric(QStringLiteral("--md-inline-code-display"), QStringLiteral("inline"));
}

} // namespace PellarX
