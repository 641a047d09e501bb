#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Scrivlet {

// The rendering library as a whole: its versions, the URL schemes of its own
// on which the render page, its scripts and the host's fonts are served, and
// the one call that registers those schemes.
class MarkdownRenderKit final {
public:
    MarkdownRenderKit() = delete;

    // The library's release.
    static QString version();
    // The version of the script-message envelope; the event script writes it
    // into every message it posts.
    static QString bridgeVersion();

    static QByteArray resourceScheme(); // "kyv-resource"
    static QByteArray fontScheme(); // "kyv-font"
    // The render page is served under the resource scheme rather than loaded
    // with setHtml, whose 2 MB limit the page with its scripts comes close
    // to; it also gives the page an origin of its own.
    static QUrl renderPageUrl();
    static QUrl diagramScriptUrl();
    // The render page's parsing worker; the page parses on its own thread
    // when it cannot start it.
    static QUrl workerScriptUrl();

    // Must run before the QApplication is created (the web engine reads the
    // registrations when it starts). Calling it again does nothing.
    static void registerUrlSchemes();
};

} // namespace Scrivlet
