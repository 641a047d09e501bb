#pragma once

#include "support/SampleService.h"

#include <gtest/gtest.h>

namespace PellarTest {

// A suite that talks to one sample service: the service runs for the whole
// suite, and every test starts from a clean state in which the reader's
// token (readerToken, for "user-reader-1") is known.
class SampleServiceSuite : public testing::Test {
public:
    static constexpr char readerToken[] = "reader-token";

protected:
    static void SetUpTestSuite() { service_ = new SampleService(); }
    static void TearDownTestSuite()
    {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override
    {
        service_->reset();
        service_->addToken(QString::fromLatin1(readerToken), QStringLiteral("user-reader-1"));
    }

    static SampleService &service() { return *service_; }

private:
    static inline SampleService *service_ = nullptr;
};

} // namespace PellarTest
