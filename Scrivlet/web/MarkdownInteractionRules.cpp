/*
 * Decides what a click or a navigation leads to and returns it as an action, or nothing when there
 * is nothing to report. linkTap() and imageTap() first test for a disabled policy, then parse the
 * payload's URL, then choose the action. No state is kept; the one outside effect is the opening
 * of a link under the automatic policy.
 */
#include "MarkdownInteractionRules.h"

#include "MarkdownLinkOpener.h"

namespace Scrivlet {

namespace {

// Strict mode does not repair malformed text, so such text gives no URL, and neither does an empty
// string.
std::optional<QUrl> parsed(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

bool MarkdownInteractionRules::isPreviewableImageUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"data";
}

std::optional<MarkdownRenderAction::LinkBlocked> MarkdownInteractionRules::interceptedNavigation(bool isRendererReady,
                                                                                                 bool isMainFrame,
                                                                                                 const QUrl &url)
{
    if (!isRendererReady || !isMainFrame || url.isEmpty() || url.scheme() == u"about")
        return std::nullopt;
    return MarkdownRenderAction::LinkBlocked{url.toString(QUrl::FullyEncoded), url.scheme()};
}

std::optional<MarkdownRenderAction> MarkdownInteractionRules::linkTap(const MarkdownInteractionOptions &options,
                                                                      const QJsonObject &payload)
{
    if (options.links == MarkdownInteractionPolicy::disabled)
        return std::nullopt;
    const QJsonValue href = payload.value(QStringLiteral("href"));
    if (!href.isString())
        return std::nullopt;
    const QString text = href.toString();
    // Text that does not parse, a scheme outside the set and a link the opener refuses all end in
    // the blocked report below.
    if (const auto url = parsed(href); url && options.allowsLinkScheme(*url)) {
        if (options.links == MarkdownInteractionPolicy::handledByHost)
            return MarkdownRenderAction::linkTapped(*url);
        if (MarkdownLinkOpener::open(*url))
            return MarkdownRenderAction::didOpenLink(*url);
    }
    return MarkdownRenderAction::linkBlocked(text, writtenScheme(text));
}

std::optional<MarkdownRenderAction> MarkdownInteractionRules::imageTap(const MarkdownInteractionOptions &options,
                                                                       const QJsonObject &payload)
{
    if (options.images == MarkdownInteractionPolicy::disabled)
        return std::nullopt;
    const std::optional<QUrl> url = parsed(payload.value(QStringLiteral("src")));
    // Under the automatic policy an image that cannot be previewed, such as one with a file URL,
    // is still reported as a tap; a source that does not parse is reported without a URL.
    if (options.images == MarkdownInteractionPolicy::automatic && url && isPreviewableImageUrl(*url))
        return MarkdownRenderAction::didPresentImage(*url);
    return MarkdownRenderAction::imageTapped(url);
}

QString MarkdownInteractionRules::writtenScheme(const QString &href)
{
    const QUrl url(href, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || scheme.isEmpty())
        return {};
    const qsizetype colon = href.indexOf(QLatin1Char(':'));
    const QString written = href.left(colon);
    // For "Mailto:x" QUrl gives "mailto" and the text before the colon is "Mailto", which is
    // returned.
    return written.compare(scheme, Qt::CaseInsensitive) == 0 ? written : scheme;
}

} // namespace Scrivlet
