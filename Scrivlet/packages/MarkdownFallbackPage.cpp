/*
 * Builds a self-contained HTML page around a failure message, escaped so that it shows as text and
 * not as markup.
 */
#include "MarkdownFallbackPage.h"

namespace Scrivlet {

QString MarkdownFallbackPage::escaped(const QString &text)
{
    QString result = text;
    // Ampersands go first, because the later replacements add their own, which would otherwise be
    // escaped again.
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return result;
}

QString MarkdownFallbackPage::html(const QString &message)
{
    // The raw string ends at the first closing parenthesis followed by a double quote, so the page
    // text must not contain that pair.
    return QStringLiteral(R"(<!doctype html>
<html>
  <head>
    <meta charset="utf-8">
    <meta name="viewport" content="width=device-width, initial-scale=1.0">
    <style>
      body { margin: 0; padding: 16px; font: 14px system-ui, sans-serif; color: #b00020; background: transparent; }
      p { margin: 0 0 8px; }
      small { color: rgba(60, 60, 67, 0.6); }
      @media (prefers-color-scheme: dark) {
        body { color: #ff453a; }
        small { color: rgba(235, 235, 245, 0.6); }
      }
    </style>
  </head>
  <body>
    <p>Markdown renderer unavailable.</p>
    <small>)")
        + escaped(message) + QStringLiteral("</small>\n  </body>\n</html>");
}

} // namespace Scrivlet
