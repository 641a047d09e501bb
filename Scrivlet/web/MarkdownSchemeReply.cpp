/*
 * Hands a content type and body to a request job, or fails it, and extracts the file name by which
 * a URL is looked up.
 */
#include "MarkdownSchemeReply.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace Scrivlet {

MarkdownSchemeReply::MarkdownSchemeReply(QByteArray contentType, QByteArray body)
    : m_contentType(std::move(contentType))
    , m_body(std::move(body))
{
}

void MarkdownSchemeReply::sendTo(QWebEngineUrlRequestJob *job) const
{
    // A buffer of known size: the engine announces its length to the page.
    auto *device = new QBuffer(job);
    // Has to come before open(), as QBuffer refuses new data while open. The job is the buffer's
    // parent and deletes it.
    device->setData(m_body);
    device->open(QIODevice::ReadOnly);
    job->reply(m_contentType, device);
}

void MarkdownSchemeReply::sendNotFound(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

QString MarkdownSchemeReply::lastPathComponent(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return {};
    // "/a/b//" becomes "/a/b" and yields "b"; "//" stops at "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == u"/")
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace Scrivlet
