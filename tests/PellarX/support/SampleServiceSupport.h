#pragma once

#include <support/SampleService.h>

#include <PellarKit/client/ServerEnvironment.h>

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

} // namespace PellarXTest
