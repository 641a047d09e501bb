#pragma once

class QUrl;

namespace Scrivlet {

// Hands links to the desktop's default handler: web pages and mail only.
// Anything else (a file, a custom scheme a host allowed by mistake) is never
// passed on.
class MarkdownLinkOpener final {
public:
    MarkdownLinkOpener() = delete;

    // http, https or mailto.
    static bool accepts(const QUrl &url);
    // True only when the link was accepted and the desktop took it.
    static bool open(const QUrl &url);
};

} // namespace Scrivlet
