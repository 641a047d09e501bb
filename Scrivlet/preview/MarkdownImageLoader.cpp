/*
 * Loads one image from an address, on one of two paths that meet in the same pair of signals. A
 * data address is decoded on the thread pool straight away; a web address is first downloaded
 * through the event loop, with its size checked as it arrives, and then decoded on the pool. Pool
 * tasks post their result back to the main thread, where a QPointer tells whether the loader still
 * exists. m_done marks that the answer has been given, and m_reply is null whenever no download is
 * running.
 */
#include "MarkdownImageLoader.h"

#include "MarkdownImageDataUrl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcPreview, "scrivlet.preview")

// Keeps a stranger's server from filling memory faster than we look at it.
constexpr qint64 readBufferBytes = 1024 * 1024;

// What a pool task hands back to the main thread. A null image means that the bytes could not be
// decoded.
struct Decoded {
    QImage image;
    QByteArray bytes;
    QByteArray format;
};

Decoded decodeImage(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Photographs carry their orientation beside their pixels.
    reader.setAutoTransform(true);
    // Asked before read(), since afterwards the reader may find no further image whose format it
    // could name.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    // The buffer points at bytes, so it is closed before they are moved out.
    buffer.close();
    return Decoded{std::move(image), std::move(bytes), format};
}

// What a web address is called in the log: never a data address's content,
// never a query that may carry someone's token.
QString described(const QUrl &url)
{
    if (url.scheme().compare(u"data", Qt::CaseInsensitive) == 0)
        return QStringLiteral("a data address");
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString();
}

} // namespace

bool MarkdownImageLoader::accepts(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"data");
}

MarkdownImageLoader::MarkdownImageLoader(QUrl url, qint64 maximumBytes, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_maximumBytes(maximumBytes)
{
}

// A pool task still running needs no cancelling: its guard turns null and its result is dropped.
MarkdownImageLoader::~MarkdownImageLoader() { abortReply(); }

// Nothing resets m_done, so a loader gives one answer in its life and another image needs another
// loader.
void MarkdownImageLoader::start()
{
    if (!accepts(m_url)) {
        // Callers connect after start(); an answer given now would be lost.
        QMetaObject::invokeMethod(
            this, [this] { fail("its scheme is not http, https or data"); }, Qt::QueuedConnection);
        return;
    }
    if (m_url.scheme().compare(u"data", Qt::CaseInsensitive) != 0) {
        startDownload();
        return;
    }
    QPointer<MarkdownImageLoader> guard(this);
    // Copies for the pool task, which must not touch the loader's members from its own thread.
    const QUrl url = m_url;
    const qint64 maximumBytes = m_maximumBytes;
    QThreadPool::globalInstance()->start([guard, url, maximumBytes] {
        auto data = MarkdownImageDataUrl::decode(url, maximumBytes);
        // Stays empty when the address itself was refused, as opposed to holding a null image for
        // bytes that are no image. The two cases are logged with different reasons.
        std::optional<Decoded> decoded;
        if (data)
            decoded = decodeImage(std::move(data->bytes));
        // The guard is read only on the main thread, where the loader dies.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, decoded = std::move(decoded)]() mutable {
                if (!guard || guard->m_done)
                    return;
                if (!decoded)
                    guard->fail("it is not an image data address within the size limit");
                else if (decoded->image.isNull())
                    guard->fail("its content is not an image");
                else {
                    // Set before the signal, so that whatever a slot does, a later fail() stays
                    // silent.
                    guard->m_done = true;
                    emit guard->loaded(decoded->image, decoded->bytes, decoded->format);
                }
            },
            Qt::QueuedConnection);
    });
}

void MarkdownImageLoader::startDownload()
{
    QNetworkRequest request(m_url);
    // Images of articles are public: nothing of the reader's goes with them.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "image/*");
    request.setTransferTimeout(transferTimeoutMs);
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        // Redirects are followed, but not from https down to http; such a redirect ends the reply
        // with an error.
        m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    m_reply = m_network->get(request);
    // When this buffer is full the reply stops reading from the network until readAvailable()
    // empties it.
    m_reply->setReadBufferSize(readBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &MarkdownImageLoader::checkHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &MarkdownImageLoader::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &MarkdownImageLoader::finishDownload);
}

// Refuses a download early, before its body has been received. An absent status or length is no
// reason to refuse here.
void MarkdownImageLoader::checkHeaders()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    // A redirect is followed by the manager; whatever it ends on is judged in
    // finishDownload().
    if (status.isValid() && !(code >= 200 && code < 400)) {
        fail("the server answered with an error status");
        return;
    }
    // The announced length may be missing or untrue, so readAvailable() also counts the bytes that
    // really arrive.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maximumBytes)
        fail("the server announced more than the size limit");
}

void MarkdownImageLoader::readAvailable()
{
    if (!m_reply)
        return;
    // Exactly the limit is still accepted. The check follows the append, so m_bytes can exceed the
    // limit by one read before the download is dropped.
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > m_maximumBytes)
        fail("the server sent more than the size limit");
}

void MarkdownImageLoader::finishDownload()
{
    if (!m_reply)
        return;
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError) {
        qCInfo(lcPreview) << "network error" << m_reply->errorString();
        fail("the download failed");
        return;
    }
    // Stricter than checkHeaders(): a final 304 passes there but fails here, as does a missing
    // status, which reads as 0.
    if (code < 200 || code >= 300) {
        fail("the server's final answer was not a success");
        return;
    }
    // Fetches what is still buffered. This can pass the limit and call fail(), which clears
    // m_reply, hence the second check.
    readAvailable();
    if (!m_reply)
        return;
    // The reply is let go before decoding starts, so a non-null m_reply keeps meaning a download
    // under way.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    decodeInBackground(std::exchange(m_bytes, {}));
}

// Takes over the downloaded bytes, which have already passed the size limit. The guard is copied
// into the task and looked at again only on the main thread.
void MarkdownImageLoader::decodeInBackground(QByteArray bytes)
{
    QPointer<MarkdownImageLoader> guard(this);
    QThreadPool::globalInstance()->start([guard, bytes = std::move(bytes)]() mutable {
        Decoded decoded = decodeImage(std::move(bytes));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, decoded = std::move(decoded)] {
                if (!guard || guard->m_done)
                    return;
                if (decoded.image.isNull()) {
                    guard->fail("its content is not an image");
                    return;
                }
                guard->m_done = true;
                emit guard->loaded(decoded.image, decoded.bytes, decoded.format);
            },
            Qt::QueuedConnection);
    });
}

// The single way to failed(). Later calls do nothing, so several checks may fail for one download.
// The reason goes to the log and is not passed to the receivers. The signal comes last, because a
// slot may delete the loader.
void MarkdownImageLoader::fail(const char *why)
{
    if (m_done)
        return;
    m_done = true;
    qCInfo(lcPreview).noquote() << "could not show the image of" << described(m_url) << "because" << why;
    abortReply();
    emit failed();
}

// Can be called repeatedly: both fail() and the destructor use it, and the second call finds
// m_reply null.
void MarkdownImageLoader::abortReply()
{
    if (!m_reply)
        return;
    // Deleting a reply ends its connection; abort() would also report an
    // error, a second one when the reply already has its own (an error
    // status), which Qt warns about.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
}

} // namespace Scrivlet
