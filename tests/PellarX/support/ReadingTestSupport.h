#pragma once

#include "support/PageScript.h"
#include "support/SampleServiceSupport.h"

#include <support/Await.h>
#include <support/SampleService.h>

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/ServerEnvironment.h>

#include <QElapsedTimer>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace PellarXTest {

// A suite with one sample service for all its tests, reset before each.
class ReadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_service = new PellarTest::SampleService(); }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }
    void SetUp() override { s_service->reset(); }

    static PellarTest::SampleService &service() { return *s_service; }
    static PellarKit::ServerEnvironment environment() { return environmentOn(*s_service); }
    static PellarKit::PellarXService reader()
    {
        return PellarKit::PellarXService(std::make_shared<PellarKit::APIClient>(
            environment(), PellarKit::APIClient::cookielessSession(), [] { return std::optional<QString>(); }));
    }
    static PellarKit::XArticleDetail article(const QString &id) { return PellarTest::await(reader().article(id)); }

    // The requests whose target starts with the application path plus suffix.
    static std::vector<PellarTest::LoggedRequest> requestsTo(const QString &method, const QString &suffix)
    {
        return requestsReceived(*s_service, method, suffix);
    }

private:
    static inline PellarTest::SampleService *s_service = nullptr;
};

// Waits until value() has not moved for quietMs and then passes accept, as a
// page laid out in steps comes to rest; whether it did within ms.
inline bool waitUntilStill(const std::function<double()> &value, const std::function<bool(double)> &accept,
                           int quietMs, int ms)
{
    double last = -1;
    QElapsedTimer still;
    return QTest::qWaitFor(
        [&] {
            const double now = value();
            if (now != last) {
                last = now;
                still.start();
            }
            return still.elapsed() > quietMs && accept(now);
        },
        ms);
}

} // namespace PellarXTest
