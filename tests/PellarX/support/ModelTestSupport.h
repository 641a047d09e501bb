#pragma once

#include "support/SampleServiceSupport.h"

#include <support/Await.h>
#include <support/KeyringLock.h>
#include <support/SampleService.h>

#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/client/TokenStore.h>

#include <QTest>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>

namespace PellarXTest {

// A suite that runs the application model against one sample service for
// the whole suite, from a clean service and token store in every test.
class ModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_service = new PellarTest::SampleService(); }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        m_keyring.emplace();
        s_service->reset();
        PellarKit::TokenStore::clear(environment());
    }

    void TearDown() override
    {
        PellarKit::TokenStore::clear(environment());
        m_keyring.reset();
    }

    static PellarTest::SampleService &service() { return *s_service; }

    static PellarKit::ServerEnvironment environment() { return environmentOn(*s_service); }

    // The requests the service received whose target starts with the
    // application path plus suffix.
    static std::vector<PellarTest::LoggedRequest> requestsTo(const QString &method, const QString &suffix)
    {
        return requestsReceived(*s_service, method, suffix);
    }

private:
    static inline PellarTest::SampleService *s_service = nullptr;
    std::optional<PellarTest::KeyringLock> m_keyring;
};

// A task left running while the test drives the event loop; it records how
// it ended.
class Running final {
public:
    explicit Running(QCoro::Task<void> task)
        : m_state(std::make_shared<State>())
        , m_runner(run(std::move(task), m_state))
    {
    }

    bool finished() const { return m_state->done; }
    std::exception_ptr failure() const { return m_state->failure; }
    bool waitFinished(int ms = 20000) const
    {
        return QTest::qWaitFor([this] { return m_state->done; }, ms);
    }

private:
    struct State {
        bool done = false;
        std::exception_ptr failure;
    };

    static QCoro::Task<void> run(QCoro::Task<void> task, std::shared_ptr<State> state)
    {
        try {
            co_await std::move(task);
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->done = true;
    }

    // Declared first: the runner starts at once and needs it.
    std::shared_ptr<State> m_state;
    QCoro::Task<void> m_runner;
};

} // namespace PellarXTest
