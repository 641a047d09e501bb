/*
 * Builds the interaction settings, gives the page its share of them as JSON and tests link
 * schemes. The constructor lower-cases the schemes and the test lower-cases the URL's, so the two
 * meet in one spelling. The presets are function-local statics, built at the first call and
 * returned by reference afterwards.
 */
#include "MarkdownInteractionOptions.h"

namespace Scrivlet {

namespace {

// Entries that differ in letter case alone merge: "HTTP" and "http" give one entry.
QSet<QString> lowercased(const QSet<QString> &schemes)
{
    QSet<QString> result;
    for (const QString &scheme : schemes)
        result.insert(scheme.toLower());
    return result;
}

QSet<QString> webAndMail() { return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")}; }

} // namespace

MarkdownInteractionOptions::MarkdownInteractionOptions(MarkdownInteractionPolicy links,
                                                       MarkdownInteractionPolicy images,
                                                       const QSet<QString> &allowedLinkSchemes, bool allowsCodeCopy)
    : links(links)
    , images(images)
    , allowedLinkSchemes(lowercased(allowedLinkSchemes))
    , allowsCodeCopy(allowsCodeCopy)
{
}

const MarkdownInteractionOptions &MarkdownInteractionOptions::automatic()
{
    static const MarkdownInteractionOptions preset(MarkdownInteractionPolicy::automatic,
                                                   MarkdownInteractionPolicy::automatic, webAndMail(), true);
    return preset;
}

const MarkdownInteractionOptions &MarkdownInteractionOptions::manual()
{
    static const MarkdownInteractionOptions preset(MarkdownInteractionPolicy::handledByHost,
                                                   MarkdownInteractionPolicy::handledByHost, webAndMail(), true);
    return preset;
}

QJsonObject MarkdownInteractionOptions::webViewConfig() const
{
    return QJsonObject{
        {QStringLiteral("links"), links.rawValue()},
        {QStringLiteral("images"), images.rawValue()},
        {QStringLiteral("codeCopy"), allowsCodeCopy},
    };
}

bool MarkdownInteractionOptions::allowsLinkScheme(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    // A relative URL has no scheme, so it is refused whatever the set holds.
    return !scheme.isEmpty() && allowedLinkSchemes.contains(scheme);
}

} // namespace Scrivlet
