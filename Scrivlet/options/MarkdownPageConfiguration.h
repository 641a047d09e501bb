#pragma once

#include "MarkdownRenderOptions.h"

#include <QJsonObject>

// The configuration object the render page reads as MarkdownWebViewConfig,
// built once per web view from the options of that moment. Serialise it with
// QJsonDocument: numbers the page reads as CSS are already text here, and
// the remaining numbers are whole or shortest doubles either way.
namespace Scrivlet::MarkdownPageConfiguration {

// "theme", "layout", "i18n", "diagrams", "markdown", "imageSources",
// "interaction" and "streaming" always; "extensions" when there are any;
// "lang" when the content language is not blank.
QJsonObject pageConfiguration(const MarkdownRenderOptions &options);

// The theme's page object with "mode", and the background as the
// "--markdown-background" token of each appearance when it is visible and the
// theme does not set that token itself.
QJsonObject themeConfiguration(MarkdownRenderOptions::ColorScheme colorScheme, const MarkdownTheme &theme,
                               const MarkdownColor &backgroundColor);
QJsonObject themeConfiguration(const MarkdownRenderOptions &options);

// "imageUnitsPerEm" when the options carry a finite value above 0, otherwise
// nothing: the members of "markdown" beyond the syntax switches.
QJsonObject markdownExtras(const MarkdownRenderOptions &options);

// The content language without tabs and blanks of any width at either end
// (line breaks stay); nothing when that leaves no text.
std::optional<QString> trimmedLanguage(const std::optional<QString> &contentLanguage);

} // namespace Scrivlet::MarkdownPageConfiguration
