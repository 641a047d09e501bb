#pragma once

#include "MarkdownSchemeReply.h"
#include <Scrivlet/packages/MarkdownRenderPackages.h>

#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QUrl;

namespace Scrivlet {

// Serves the packaged files on "kyv-resource://render/": the render page as
// "page.html", its parsing worker as "render-worker.js" and, when diagrams
// are on, the diagram script as "mermaid.min.js". Each request deciphers its
// package afresh; nothing is kept between requests.
class MarkdownResourceSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownResourceSchemeHandler)

public:
    explicit MarkdownResourceSchemeHandler(MarkdownRenderPackages packages, bool servesDiagrams,
                                           QObject *parent = nullptr);

    // The answer to a request for url, or nothing for the not-found answer:
    // another host than "render", a file name not served, or a package that
    // cannot be produced.
    std::optional<MarkdownSchemeReply> answer(const QUrl &url) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

signals:
    // The render page was asked for and could not be served. The engine
    // reports the failed load too, but not when the next load overtakes it
    // before its report.
    void renderPageRefused();

private:
    MarkdownRenderPackages m_packages;
    bool m_servesDiagrams;
};

} // namespace Scrivlet
