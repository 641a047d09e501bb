#pragma once

#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

namespace Scrivlet {

// Blocks every request a render page has no business making, whatever the
// page's own policy lets through: the page document, the diagram script and
// the page's dedicated parsing worker on the resource scheme, fonts on the
// font scheme, images over http(s), and data: documents, images and fonts.
// Nothing else: no other scheme, no scripts, workers, frames, style sheets,
// media or fetches from anywhere.
class MarkdownRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownRequestInterceptor)

public:
    explicit MarkdownRequestInterceptor(QObject *parent = nullptr);

    static bool allows(const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

} // namespace Scrivlet
