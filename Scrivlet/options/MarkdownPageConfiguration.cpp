/*
 * Translates the render options into the nested JSON object that configures the page.
 * pageConfiguration builds its members through small helpers and adds the optional ones last, when
 * there is something to carry. The theme, the Markdown extras and the trimmed language come from
 * functions the header also declares, so they can be had without building a whole configuration
 * and follow the same rules there. Nothing is kept between calls.
 */
#include "MarkdownPageConfiguration.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/style/MarkdownCSS.h>

#include <QJsonArray>

#include <cmath>

namespace Scrivlet::MarkdownPageConfiguration {

namespace {

const QString backgroundToken = QStringLiteral("--markdown-background");

// A tab is a control character and not a space separator, so it is tested by itself. A no-break
// space (U+00A0) and an ideographic space (U+3000) match by category; a line feed matches neither
// test.
bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QJsonObject layout(const MarkdownRenderOptions &options)
{
    QJsonObject object{
        {QStringLiteral("padding"), MarkdownCSS::padding(options.contentPadding)},
        {QStringLiteral("bottomGap"), MarkdownCSS::px(options.bottomGap)},
        {QStringLiteral("fontSize"), MarkdownCSS::px(MarkdownCSS::roundedToTenth(options.baseFontSize))},
    };
    // A visible background reaches the page through the theme tokens instead.
    if (!options.backgroundColor.isVisible())
        object.insert(QStringLiteral("background"), QStringLiteral("transparent"));
    return object;
}

QJsonObject texts(const MarkdownRenderOptions &options)
{
    return QJsonObject{
        {QStringLiteral("copy"), options.copyText},
        {QStringLiteral("copied"), options.copiedText},
        {QStringLiteral("copyFailed"), options.copyFailedText},
        {QStringLiteral("diagramFailed"), options.diagramFailedText},
    };
}

// A QJsonValue because the member has two shapes: plain false when diagrams are off, an object
// with the script's address when they are on.
QJsonValue diagrams(const MarkdownRenderOptions &options)
{
    if (!options.markdown.diagrams)
        return false;
    return QJsonObject{{QStringLiteral("src"), MarkdownRenderKit::diagramScriptUrl().toString()}};
}

QJsonObject markdown(const MarkdownRenderOptions &options)
{
    const auto &config = options.markdown;
    // Starts from the extras, which may be empty, so imageUnitsPerEm obeys one rule here and for
    // direct callers of markdownExtras.
    QJsonObject object = markdownExtras(options);
    object.insert(QStringLiteral("allowRawHTML"), config.allowRawHTML);
    object.insert(QStringLiteral("linkify"), config.linkify);
    object.insert(QStringLiteral("typographer"), config.typographer);
    object.insert(QStringLiteral("breaks"), config.breaks);
    object.insert(QStringLiteral("taskLists"), config.taskLists);
    object.insert(QStringLiteral("emoji"), config.emoji);
    object.insert(QStringLiteral("math"), config.math);
    object.insert(QStringLiteral("reasoning"), reasoningPageObject(config.reasoning));
    return object;
}

QJsonObject imageSources(const MarkdownRenderOptions &options)
{
    QJsonObject object;
    // Without image sources the member is still sent, as an empty object, unlike "extensions".
    for (auto it = options.imageSources.begin(); it != options.imageSources.end(); ++it)
        object.insert(it.key(), it.value().pageObject());
    return object;
}

QJsonObject streaming(const MarkdownRenderOptions &options)
{
    // The page gets the streaming mode as a boolean, so fullRerender is false here, while the long
    // block mode travels as its raw text.
    return QJsonObject{
        {QStringLiteral("incremental"), options.streamingMode == MarkdownRenderOptions::StreamingMode::incremental},
        {QStringLiteral("longBlockMode"), options.longBlockStreaming.rawValue()},
        {QStringLiteral("longBlockThreshold"), options.longBlockThreshold},
    };
}

} // namespace

QJsonObject pageConfiguration(const MarkdownRenderOptions &options)
{
    QJsonObject configuration{
        {QStringLiteral("theme"), themeConfiguration(options)},
        {QStringLiteral("layout"), layout(options)},
        {QStringLiteral("i18n"), texts(options)},
        {QStringLiteral("diagrams"), diagrams(options)},
        {QStringLiteral("markdown"), markdown(options)},
        {QStringLiteral("imageSources"), imageSources(options)},
        {QStringLiteral("interaction"), options.interaction.webViewConfig()},
        {QStringLiteral("streaming"), streaming(options)},
    };
    // The array keeps the order of the host's list.
    if (!options.extensions.isEmpty()) {
        QJsonArray extensions;
        for (const auto &extension : options.extensions)
            extensions.append(extension.pageObject());
        configuration.insert(QStringLiteral("extensions"), extensions);
    }
    if (const auto language = trimmedLanguage(options.contentLanguage))
        configuration.insert(QStringLiteral("lang"), *language);
    return configuration;
}

QJsonObject themeConfiguration(MarkdownRenderOptions::ColorScheme colorScheme, const MarkdownTheme &theme,
                               const MarkdownColor &backgroundColor)
{
    // A copy, so that adding tokens leaves the caller's theme alone. Each appearance is checked by
    // itself: a theme that sets the token only for light keeps that value and still gets the dark
    // one from the background colour.
    MarkdownTheme extended = theme;
    if (backgroundColor.isVisible()) {
        if (!extended.lightTokens.contains(backgroundToken))
            extended.lightTokens.insert(backgroundToken,
                                        MarkdownTheme::cssColor(backgroundColor, MarkdownColor::Appearance::light));
        if (!extended.darkTokens.contains(backgroundToken))
            extended.darkTokens.insert(backgroundToken,
                                       MarkdownTheme::cssColor(backgroundColor, MarkdownColor::Appearance::dark));
    }
    QJsonObject object = extended.pageObject();
    // Inserted after the theme's own members, so this value would replace a "mode" among them.
    object.insert(QStringLiteral("mode"), colorScheme.rawValue());
    return object;
}

QJsonObject themeConfiguration(const MarkdownRenderOptions &options)
{
    return themeConfiguration(options.colorScheme, options.theme, options.backgroundColor);
}

QJsonObject markdownExtras(const MarkdownRenderOptions &options)
{
    const auto &units = options.imageUnitsPerEm;
    // NaN needs the isfinite test, because comparing it with 0 is false and would let it through.
    // JSON has no number for NaN or infinity.
    if (!units || !std::isfinite(*units) || *units <= 0)
        return {};
    return QJsonObject{{QStringLiteral("imageUnitsPerEm"), *units}};
}

std::optional<QString> trimmedLanguage(const std::optional<QString> &contentLanguage)
{
    if (!contentLanguage)
        return std::nullopt;
    const QString &text = *contentLanguage;
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The test of begin against end comes first in both loops, so no index leaves the text, even
    // when it is empty or all blanks. For two spaces, "en" and a tab, begin stops at 2 and end at
    // 4, and mid(2, 2) gives "en".
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    return text.mid(begin, end - begin);
}

} // namespace Scrivlet::MarkdownPageConfiguration
