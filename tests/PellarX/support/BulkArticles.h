#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <stdexcept>

namespace PellarTest {

// Asks a running sample service for `count` more English articles; they
// come after the fixtures and go again on reset.
inline void addBulkArticles(const QUrl &base, int count)
{
    QNetworkAccessManager manager;
    QUrl url = base;
    url.setPath(QStringLiteral("/__control/articles/bulk"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    auto *reply = manager.post(request, QByteArrayLiteral("{\"count\": ") + QByteArray::number(count) + '}');
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    if (!ok)
        throw std::runtime_error("the sample service refused the bulk articles");
}

} // namespace PellarTest
