/*
 * Passes a link to the desktop after testing its scheme and tells the caller whether the desktop
 * took it. open() runs accepts() itself, so callers need not test first.
 */
#include "MarkdownLinkOpener.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcLinks, "scrivlet.links")

} // namespace

bool MarkdownLinkOpener::accepts(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

bool MarkdownLinkOpener::open(const QUrl &url)
{
    if (!accepts(url)) {
        // Only the scheme is logged, which keeps the link itself out of the log.
        qCDebug(lcLinks) << "refused to open a link of scheme" << url.scheme();
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        qCWarning(lcLinks) << "the desktop could not open a link of scheme" << url.scheme();
        return false;
    }
    return true;
}

} // namespace Scrivlet
