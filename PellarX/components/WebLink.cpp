/*
 * Refuses links without a host or with a scheme other than http(s) before QDesktopServices sees
 * them.
 */
#include "WebLink.h"

#include <QDesktopServices>

namespace PellarX::WebLink {

bool isWeb(const QUrl &url)
{
    const auto scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool open(const QUrl &url) { return isWeb(url) && QDesktopServices::openUrl(url); }

} // namespace PellarX::WebLink
