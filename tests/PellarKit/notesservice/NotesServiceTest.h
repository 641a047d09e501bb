#pragma once

#include <PellarKit/notesservice/NotesService.h>

#include <support/ServiceTest.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

namespace PellarTest {

// The notes calls of the fixture notes' owner against the sample service.
class NotesServiceTest : public ServiceTest {
protected:
    static inline const QString app = QStringLiteral("/v1/apps/pellar");

    void SetUp() override
    {
        ServiceTest::SetUp();
        service().addToken(QStringLiteral("notes-token"), QStringLiteral("user-reader-1"));
        token = QStringLiteral("notes-token");
        notes = std::make_unique<PellarKit::NotesService>(makeClient());
    }

    LoggedRequest lastRequest() const
    {
        const auto sent = service().requests();
        if (sent.empty())
            throw std::runtime_error("nothing was sent");
        return sent.back();
    }

    // Checks the last request's method, target below the application path
    // and JSON body (none: no body and no content type).
    void expectSent(const char *method, const QString &target, const std::optional<nlohmann::json> &body) const
    {
        const auto request = lastRequest();
        EXPECT_EQ(request.method, QLatin1String(method));
        EXPECT_EQ(request.target, app + target);
        EXPECT_EQ(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer notes-token"));
        EXPECT_EQ(request.headers.value(QStringLiteral("x-client-type")), QStringLiteral("native"));
        if (!body) {
            EXPECT_TRUE(request.body.isEmpty()) << request.body.toStdString();
            EXPECT_FALSE(request.headers.contains(QStringLiteral("content-type")));
            return;
        }
        EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        const auto sent = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        EXPECT_EQ(sent, *body) << request.body.toStdString();
    }

    // Answers the next request to `path` with a 200 and this body.
    void answer(const QString &path, const nlohmann::json &body)
    {
        const nlohmann::json fault{
            {"path", (app + path).toStdString()}, {"kind", "status"}, {"status", 200}, {"body", body}, {"times", 1}};
        service().setFault(QByteArray::fromStdString(fault.dump()));
    }

    std::unique_ptr<PellarKit::NotesService> notes;
};

} // namespace PellarTest
