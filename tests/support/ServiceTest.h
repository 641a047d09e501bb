#pragma once

#include "Await.h"
#include "SampleService.h"

#include <PellarKit/client/APIClient.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace PellarTest {

// A suite that talks to one sample service over loopback: the service runs
// for the whole suite and starts every test from a clean state; clients read
// the test's `token`.
class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_service = new SampleService(); }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        s_service->reset();
        token.reset();
    }

    static SampleService &service() { return *s_service; }

    PellarKit::ServerEnvironment environment() const
    {
        return PellarKit::ServerEnvironment(QStringLiteral("Local"), s_service->baseUrl(),
                                            QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
    }

    std::shared_ptr<PellarKit::APIClient> makeClient(PellarKit::APIClient::Timeouts timeouts = {})
    {
        return std::make_shared<PellarKit::APIClient>(
            environment(), PellarKit::APIClient::cookielessSession(), [this] { return token; }, timeouts);
    }

    // The APIError a call threw; a test failure when it threw something else
    // or succeeded.
    template <typename T>
    static PellarKit::APIError errorOf(QCoro::Task<T> task)
    {
        try {
            await(std::move(task));
        } catch (const PellarKit::APIError &error) {
            return error;
        } catch (const std::exception &other) {
            ADD_FAILURE() << "threw " << other.what() << " instead of an APIError";
            return PellarKit::APIError(-1, QStringLiteral("WRONG"));
        }
        ADD_FAILURE() << "the call succeeded";
        return PellarKit::APIError(-1, QStringLiteral("NONE"));
    }

    std::optional<QString> token;

private:
    static inline SampleService *s_service = nullptr;
};

} // namespace PellarTest
