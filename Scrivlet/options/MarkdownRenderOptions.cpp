/*
 * Converts the option enums to and from text, gives message widths as CSS and constructs the
 * options. Each fromRawValue compares its argument with the rawValue of the enum's values, so
 * every spelling is written once and reading back a written value returns the same one. The
 * constructors take the host's values and fetch the reasoning defaults and the diagram failure
 * text themselves.
 */
#include "MarkdownRenderOptions.h"

#include <Scrivlet/localization/MarkdownRenderLocalization.h>
#include <Scrivlet/style/MarkdownCSS.h>

namespace Scrivlet {

std::optional<MarkdownRenderOptions::ColorScheme> MarkdownRenderOptions::ColorScheme::fromRawValue(
    const QString &rawValue)
{
    // An enumerator missing from this list could be written by rawValue but not read back. Text
    // that matches none, such as "Auto" or an empty string, gives nullopt.
    for (ColorScheme scheme : {automatic, light, dark}) {
        if (scheme.rawValue() == rawValue)
            return scheme;
    }
    return std::nullopt;
}

QString MarkdownRenderOptions::ColorScheme::rawValue() const
{
    switch (m_value) {
    case automatic:
        return QStringLiteral("auto");
    case light:
        return QStringLiteral("light");
    case dark:
        return QStringLiteral("dark");
    }
    // Reached only if m_value is none of the enumerators. Without a default case, compilers can
    // warn when a new enumerator is not handled.
    return {};
}

std::optional<MarkdownRenderOptions::StreamingMode> MarkdownRenderOptions::StreamingMode::fromRawValue(
    const QString &rawValue)
{
    for (StreamingMode mode : {fullRerender, incremental}) {
        if (mode.rawValue() == rawValue)
            return mode;
    }
    return std::nullopt;
}

QString MarkdownRenderOptions::StreamingMode::rawValue() const
{
    // Whatever is not incremental is written as fullRerender, so a third value would need its own
    // branch here as well as a place in the list of fromRawValue.
    return m_value == incremental ? QStringLiteral("incremental") : QStringLiteral("fullRerender");
}

std::optional<MarkdownRenderOptions::LongBlockStreaming> MarkdownRenderOptions::LongBlockStreaming::fromRawValue(
    const QString &rawValue)
{
    for (LongBlockStreaming mode : {throttled, deferred}) {
        if (mode.rawValue() == rawValue)
            return mode;
    }
    return std::nullopt;
}

QString MarkdownRenderOptions::LongBlockStreaming::rawValue() const
{
    // A value added to the enum would be written as "throttled" until it gets a branch here.
    return m_value == deferred ? QStringLiteral("deferred") : QStringLiteral("throttled");
}

MarkdownRenderOptions::MarkdownConfig::MarkdownConfig(bool allowRawHTML, bool linkify, bool typographer, bool breaks,
                                                      bool taskLists, bool emoji, bool math)
    : allowRawHTML(allowRawHTML)
    , linkify(linkify)
    , typographer(typographer)
    , breaks(breaks)
    , taskLists(taskLists)
    , emoji(emoji)
    , math(math)
    , reasoning(MarkdownChatReasoningConfiguration::defaults())
{
}

MarkdownRenderOptions::Width MarkdownRenderOptions::Width::points(double value)
{
    return Width(Kind::points, value, std::nullopt);
}

// The share is kept as given, without a range check: 1.5 comes out as 150 percent.
MarkdownRenderOptions::Width MarkdownRenderOptions::Width::fraction(double value, std::optional<double> upTo)
{
    return Width(Kind::fraction, value, upTo);
}

// cssValue does not read the 0, but the defaulted comparison does, so it has to be the same each
// time for two full widths to be equal.
MarkdownRenderOptions::Width MarkdownRenderOptions::Width::full() { return Width(Kind::full, 0, std::nullopt); }

QString MarkdownRenderOptions::Width::cssValue() const
{
    switch (m_kind) {
    case Kind::points:
        return MarkdownCSS::px(m_value);
    case Kind::fraction: {
        // With a share of 0.8 and a cap of 720, CSS takes the smaller: in 1000 available pixels
        // the cap wins over 800, in 500 the share gives 400.
        const QString percent = MarkdownCSS::number(m_value * 100) + QLatin1Char('%');
        if (!m_upTo)
            return percent;
        return QStringLiteral("min(") + percent + QStringLiteral(", ") + MarkdownCSS::px(*m_upTo) + QLatin1Char(')');
    }
    case Kind::full:
        return QStringLiteral("100%");
    }
    return {};
}

// Members are initialised in the order of their declarations, which this list follows. To show
// another diagram failure text, assign diagramFailedText after construction.
MarkdownRenderOptions::MarkdownRenderOptions(ColorScheme colorScheme, MarkdownTheme theme,
                                             QList<MarkdownExtension> extensions, bool isScrollEnabled,
                                             MarkdownColor backgroundColor, QMarginsF contentPadding, double bottomGap,
                                             QString copyText, QString copiedText, QString copyFailedText,
                                             double heightChangeDebounceInterval, MarkdownConfig markdown,
                                             StreamingMode streamingMode, double baseFontSize, bool respectsDynamicType,
                                             double minFontScale, double maxFontScale)
    : colorScheme(colorScheme)
    , theme(std::move(theme))
    , extensions(std::move(extensions))
    , isScrollEnabled(isScrollEnabled)
    , backgroundColor(std::move(backgroundColor))
    , contentPadding(contentPadding)
    , bottomGap(bottomGap)
    , copyText(std::move(copyText))
    , copiedText(std::move(copiedText))
    , copyFailedText(std::move(copyFailedText))
    , heightChangeDebounceInterval(heightChangeDebounceInterval)
    , markdown(std::move(markdown))
    , streamingMode(streamingMode)
    , diagramFailedText(MarkdownRenderLocalization::diagramFailed())
    , baseFontSize(baseFontSize)
    , respectsDynamicType(respectsDynamicType)
    , minFontScale(minFontScale)
    , maxFontScale(maxFontScale)
{
}

} // namespace Scrivlet
