#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

class QWebEngineUrlRequestJob;

namespace Scrivlet {

// A complete answer to one request on a scheme of ours: status 200, the
// content type, and the body, which the engine receives in one piece with
// its length announced. Every failure on our schemes is the one not-found
// answer, so a page cannot tell a missing file from a refused request.
class MarkdownSchemeReply final {
public:
    explicit MarkdownSchemeReply(QByteArray contentType, QByteArray body);

    const QByteArray &contentType() const { return m_contentType; }
    const QByteArray &body() const { return m_body; }

    // The job owns what it is handed and finishes when the body is read.
    void sendTo(QWebEngineUrlRequestJob *job) const;
    static void sendNotFound(QWebEngineUrlRequestJob *job);

    // The decoded last segment of the URL's path, a trailing slash ignored;
    // "/" for a path of slashes only, empty for no path.
    static QString lastPathComponent(const QUrl &url);

private:
    QByteArray m_contentType;
    QByteArray m_body;
};

} // namespace Scrivlet
