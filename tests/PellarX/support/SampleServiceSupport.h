#pragma once

#include <support/SampleService.h>

#include <PellarKit/client/ServerEnvironment.h>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <vector>

// What the reader's suites ask of their sample service.
namespace PellarXTest {

// The environment that points the reader at service.
inline PellarKit::ServerEnvironment environmentOn(PellarTest::SampleService &service)
{
    return PellarKit::ServerEnvironment(QStringLiteral("Local"), service.baseUrl(),
                                        QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
}

// The requests service received whose target starts with the application
// path plus suffix.
inline std::vector<PellarTest::LoggedRequest> requestsReceived(PellarTest::SampleService &service,
                                                               const QString &method, const QString &suffix)
{
    std::vector<PellarTest::LoggedRequest> found;
    for (auto &request : service.requests()) {
        if (request.method == method && request.target.startsWith(QStringLiteral("/v1/apps/pellar") + suffix))
            found.push_back(request);
    }
    return found;
}

// The sample service's answer to the update check, as a fault to set: a
// release record.
inline QJsonObject releaseRecord(const QString &version, const QString &url)
{
    return QJsonObject{
        {QStringLiteral("path"), QStringLiteral("/v1/apps/pellar/notes/mac/pellarx")},
        {QStringLiteral("kind"), QStringLiteral("status")},
        {QStringLiteral("status"), 200},
        {QStringLiteral("body"),
         QJsonObject{{QStringLiteral("data"),
                      QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("url"), url}}}}}};
}

} // namespace PellarXTest
