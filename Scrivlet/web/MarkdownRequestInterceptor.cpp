/*
 * Decides by scheme and resource type together whether a request may leave the page. The engine
 * calls interceptRequest() for each one, which blocks whatever the stateless allows() does not
 * list, so a new kind of request stays blocked until it is added there.
 */
#include "MarkdownRequestInterceptor.h"

#include <Scrivlet/core/MarkdownRenderKit.h>

#include <QLoggingCategory>
#include <QUrl>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcRequests, "scrivlet.requests")

using Type = QWebEngineUrlRequestInfo::ResourceType;

// Query and fragment are not compared, only scheme, host and path.
bool isResource(const QUrl &url, const QUrl &expected)
{
    return url.scheme() == expected.scheme() && url.host() == expected.host() && url.path() == expected.path();
}

} // namespace

MarkdownRequestInterceptor::MarkdownRequestInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

bool MarkdownRequestInterceptor::allows(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type)
{
    const QString scheme = url.scheme();
    // Here each type is tied to its own URL: the worker script asked for as an ordinary script is
    // refused, as is the render page in a subframe.
    if (scheme == QLatin1String(MarkdownRenderKit::resourceScheme())) {
        return (type == Type::ResourceTypeMainFrame && isResource(url, MarkdownRenderKit::renderPageUrl()))
            || (type == Type::ResourceTypeScript && isResource(url, MarkdownRenderKit::diagramScriptUrl()))
            || (type == Type::ResourceTypeWorker && isResource(url, MarkdownRenderKit::workerScriptUrl()));
    }
    if (scheme == QLatin1String(MarkdownRenderKit::fontScheme()))
        return type == Type::ResourceTypeFontResource;
    if (scheme == u"http" || scheme == u"https")
        return type == Type::ResourceTypeImage;
    if (scheme == u"data") {
        // The fallback page, diagrams drawn as images, and the math fonts
        // inlined into the page's style sheet.
        return type == Type::ResourceTypeMainFrame || type == Type::ResourceTypeImage
            || type == Type::ResourceTypeFontResource;
    }
    if (scheme == u"about")
        return type == Type::ResourceTypeMainFrame;
    return false;
}

void MarkdownRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl(), info.resourceType()))
        return;
    // Only the scheme is logged, since a data: URL carries its whole content.
    qCDebug(lcRequests) << "blocked a request of type" << info.resourceType() << "on scheme"
                        << info.requestUrl().scheme();
    info.block(true);
}

} // namespace Scrivlet
