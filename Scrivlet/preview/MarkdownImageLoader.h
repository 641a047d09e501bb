#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace Scrivlet {

// Fetches and decodes one image for the preview window without ever
// blocking the thread it lives on: web addresses through one shared network
// manager that keeps no cookies, "data:" addresses decoded locally, and the
// decoding itself on the global thread pool. Exactly one of loaded() or
// failed() follows start(), always from the event loop, unless the loader is
// destroyed first; destroying it aborts the download and drops a decoding
// still on its way.
class MarkdownImageLoader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownImageLoader)

public:
    // Large enough for any photograph an article shows, small enough that a
    // stranger's address cannot fill the reader's memory.
    static constexpr qint64 defaultMaximumBytes = 50 * 1024 * 1024;
    // A server that stops sending for this long counts as failed.
    static constexpr int transferTimeoutMs = 30000;

    // http, https or data, in any letter case.
    static bool accepts(const QUrl &url);

    explicit MarkdownImageLoader(QUrl url, qint64 maximumBytes, QObject *parent = nullptr);
    ~MarkdownImageLoader() override;

    void start();

signals:
    // bytes are the image file as received and format the name its reader
    // gave it ("png", "jpeg"), for saving it unchanged.
    void loaded(const QImage &image, const QByteArray &bytes, const QByteArray &format);
    void failed();

private:
    void startDownload();
    void checkHeaders();
    void readAvailable();
    void finishDownload();
    void decodeInBackground(QByteArray bytes);
    void fail(const char *why);
    void abortReply();

    QUrl m_url;
    qint64 m_maximumBytes;
    // The loader's own, so that nothing of a download outlives its window.
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_bytes;
    bool m_done = false;
};

} // namespace Scrivlet
