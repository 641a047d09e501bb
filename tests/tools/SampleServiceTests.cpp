#include "RawHttp.h"
#include "SampleServiceSuite.h"
#include "support/SampleService.h"

#include <QCryptographicHash>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using PellarTest::SampleService;

namespace {

const std::string test = "/v1/apps/pellar/__test/";

using Reply = PellarTest::RawReply;
using PellarTest::Connection;

std::string request(const std::string &method, const std::string &target,
                    const std::vector<std::string> &headerLines = {}, const std::optional<std::string> &body = {})
{
    return PellarTest::rawRequest(method, target, headerLines, body);
}

Reply send(const SampleService &service, const std::string &raw) { return PellarTest::sendRaw(service, raw); }

Reply parse(const std::string &raw) { return PellarTest::parseReply(raw); }

std::string encodedComponent(const std::string &text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

using SampleServiceTest = PellarTest::SampleServiceSuite;

TEST_F(SampleServiceTest, echo_keepsRawTargetAndHeadersAsSent)
{
    const std::string target = test + "echo?q=a%2Bb&x=%41&sp=a+b";
    const auto reply = send(service(),
                            request("GET", target,
                                    {"X-Custom: Mixed Case Value", "Accept-Language: de, en;q=0.8",
                                     "X-Pellar-Filename: r%C3%A9sum%C3%A9%20v2.pdf"}));

    ASSERT_EQ(reply.status, 200);
    const auto data = reply.document().at("data");
    EXPECT_EQ(data.at("method"), "GET");
    EXPECT_EQ(data.at("target"), target);
    EXPECT_EQ(data.at("headers").at("x-custom"), "Mixed Case Value");
    EXPECT_EQ(data.at("headers").at("x-pellar-filename"), "r%C3%A9sum%C3%A9%20v2.pdf");

    const auto logged = service().requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method.toStdString(), "GET");
    EXPECT_EQ(logged[0].target.toStdString(), target);
    EXPECT_EQ(logged[0].headers.value(QStringLiteral("accept-language")).toStdString(), "de, en;q=0.8");
    EXPECT_EQ(logged[0].headers.value(QStringLiteral("x-pellar-filename")).toStdString(), "r%C3%A9sum%C3%A9%20v2.pdf");
    EXPECT_FALSE(logged[0].headers.contains(QStringLiteral("remote_addr")));
    EXPECT_EQ(logged[0].requestId.toStdString(), reply.header("x-request-id"));
}

TEST_F(SampleServiceTest, echo_returnsAndLogsBodiesByteForByte)
{
    for (const std::string &body : {std::string("h\xc3\xa9llo {\"a\": 1}"), std::string("\xff\x00\x01raw", 6)}) {
        const auto reply
            = send(service(), request("POST", test + "echo", {"Content-Type: application/octet-stream"}, body));
        ASSERT_EQ(reply.status, 200);
        const auto data = reply.document().at("data");
        const bool text = data.contains("body");
        EXPECT_EQ(text ? data.at("body").get<std::string>()
                       : QByteArray::fromBase64(QByteArray::fromStdString(data.at("body_base64"))).toStdString(),
                  body);
        const auto logged = service().requests();
        EXPECT_EQ(logged.back().body.toStdString(), body);
    }
}

TEST_F(SampleServiceTest, controlRequests_areNotLogged_andClearEmptiesTheLog)
{
    send(service(), request("GET", test + "echo"));
    service().addToken(QStringLiteral("t"), QStringLiteral("u"));
    service().setFault(QByteArray(R"({"path": "/nowhere", "kind": "empty"})"));
    EXPECT_EQ(service().requests().size(), 1u);

    service().clearLog();
    EXPECT_TRUE(service().requests().empty());
}

struct FaultCase {
    const char *name;
    std::string fault;
    int status;
    std::string contentType;
    std::pair<std::string, std::string> header;
    std::string bodyStart;
    int bodySize; // -1: any
    bool cutShort;
    std::string errorCode;
    int atLeastMs;
};

TEST_F(SampleServiceTest, faults_answerAsAsked)
{
    const std::vector<FaultCase> cases = {
        {"status with header and bare code",
         R"("kind": "status", "status": 429, "body": {"code": "SLOW"}, "headers": {"retry-after": "30"})",
         429,
         "application/json; charset=utf-8",
         {"retry-after", "30"},
         R"({"code":"SLOW"})",
         -1,
         false,
         "",
         0},
        {"status without body", R"("kind": "status", "status": 503)", 503, "", {}, "", 0, false, "", 0},
        {"status with text body",
         R"("kind": "status", "status": 400, "body": "plain words", "content_type": "text/plain")",
         400,
         "text/plain",
         {},
         "plain words",
         11,
         false,
         "",
         0},
        {"html error",
         R"("kind": "html_error")",
         502,
         "text/html; charset=utf-8",
         {},
         "<!DOCTYPE html>",
         -1,
         false,
         "",
         0},
        {"rate limit",
         R"("kind": "rate_limit", "seconds": 7)",
         429,
         "application/json; charset=utf-8",
         {"retry-after", "7"},
         "",
         -1,
         false,
         "AUTH_RATE_LIMITED",
         0},
        {"empty", R"("kind": "empty")", 200, "application/json; charset=utf-8", {}, "", 0, false, "", 0},
        {"not json",
         R"("kind": "not_json")",
         200,
         "application/json; charset=utf-8",
         {},
         "this reply is not JSON",
         -1,
         false,
         "",
         0},
        {"close mid body",
         R"("kind": "close_mid_body")",
         200,
         "application/json; charset=utf-8",
         {},
         R"({"data")",
         -1,
         true,
         "",
         0},
        {"delay",
         R"("kind": "delay", "ms": 150)",
         200,
         "application/json; charset=utf-8",
         {},
         R"({"data")",
         -1,
         false,
         "",
         150},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service().reset();
        service().setFault(
            QByteArray::fromStdString(R"({"path": ")" + test + R"(echo", "times": 1, )" + c.fault + "}"));

        const auto started = std::chrono::steady_clock::now();
        const auto reply = send(service(), request("GET", test + "echo"));
        const auto elapsed = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("content-type"), c.contentType);
        EXPECT_FALSE(reply.header("x-request-id").empty());
        if (!c.header.first.empty()) {
            EXPECT_EQ(reply.header(c.header.first), c.header.second);
        }
        EXPECT_TRUE(reply.body.starts_with(c.bodyStart)) << reply.body;
        if (c.bodySize >= 0) {
            EXPECT_EQ(int(reply.body.size()), c.bodySize);
        }
        EXPECT_EQ(reply.cutShort, c.cutShort);
        if (!c.errorCode.empty()) {
            EXPECT_EQ(reply.document().at("error").at("code"), c.errorCode);
        }
        EXPECT_GE(elapsed, std::chrono::milliseconds(c.atLeastMs));
        EXPECT_EQ(service().requests().size(), 1u) << "a faulted request is still logged";
        EXPECT_EQ(send(service(), request("GET", test + "echo")).status, 200) << "\"times\": 1 is used up";
    }
}

TEST_F(SampleServiceTest, fault_matchesMethodAndPathWithoutQuery_untilCleared)
{
    service().setFault(QByteArray::fromStdString(R"({"path": ")" + test
                                                 + R"(echo", "method": "POST", "kind": "status", "status": 500})"));

    EXPECT_EQ(send(service(), request("GET", test + "echo?x=1")).status, 200);
    EXPECT_EQ(send(service(), request("POST", test + "echo?x=1", {}, "{}")).status, 500);
    EXPECT_EQ(send(service(), request("POST", test + "echo", {}, "{}")).status, 500);

    service().clearFaults();
    EXPECT_EQ(send(service(), request("POST", test + "echo", {}, "{}")).status, 200);
}

TEST_F(SampleServiceTest, fault_withUnknownKind_isRefused)
{
    EXPECT_THROW(service().setFault(QByteArray(R"({"path": "/x", "kind": "gremlins"})")), std::runtime_error);
}

TEST_F(SampleServiceTest, controlBodies_thatNestTooDeeplyOrAreTooLarge_areRefused)
{
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    const auto nested
        = send(service(),
               request("POST", "/__control/fault", {}, R"({"path": "/x", "kind": "status", "body": )" + deep + "}"));
    EXPECT_EQ(nested.status, 400);
    EXPECT_EQ(nested.body.find("[["), std::string::npos);
    const auto large = send(service(),
                            request("POST", "/__control/token", {},
                                    R"({"token": ")" + std::string(9 << 20, 't') + R"(", "user_id": "u"})"));
    EXPECT_EQ(large.status, 400);
    // A body that nests a little is still read.
    const std::string shallow = std::string(20, '[') + std::string(20, ']');
    EXPECT_EQ(
        send(service(),
             request("POST", "/__control/fault", {}, R"({"path": "/x", "kind": "status", "body": )" + shallow + "}"))
            .status,
        204);
}

TEST(SampleServiceLifecycle, stall_answersNothingUntilReleased_andDoesNotHoldUpShutdown)
{
    SampleService service;
    const auto stall = [&] {
        service.setFault(QByteArray::fromStdString(R"({"path": ")" + test + R"(echo", "kind": "stall"})"));
        auto connection = std::make_unique<Connection>(service.port());
        EXPECT_TRUE(connection->send(request("GET", test + "echo")));
        // The request is logged when it arrives, before the stall begins.
        for (int polls = 0; polls < 1000 && service.requests().empty(); ++polls)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(service.requests().size(), 1u);
        EXPECT_FALSE(connection->hasDataWithin(200));
        return connection;
    };

    auto released = stall();
    service.reset();
    const auto reply = parse(released->readToEnd());
    EXPECT_EQ(reply.status, 504);
    EXPECT_EQ(reply.document().at("error").at("code"), "STALL_RELEASED");

    auto held = stall();
    EXPECT_EQ(service.stop(), 0);
}

TEST_F(SampleServiceTest, tokens_gateTheEndpointsThatCare)
{
    service().addToken(QStringLiteral("good-token"), QStringLiteral("user-7"));
    struct Case {
        std::string endpoint;
        std::string authorization;
        int status;
        std::string errorCode;
    };
    const std::vector<Case> cases = {
        {"items", "", 200, ""},
        {"items", "Bearer good-token", 200, ""},
        {"items", "Bearer unknown", 401, "AUTH_SESSION_REQUIRED"},
        {"items", "Basic Z29vZC10b2tlbg==", 401, "AUTH_SESSION_REQUIRED"},
        {"private", "", 401, "AUTH_SESSION_REQUIRED"},
        {"private", "Bearer unknown", 401, "AUTH_SESSION_REQUIRED"},
        {"private", "Bearer good-token", 200, ""},
        {"echo", "Bearer unknown", 200, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint + " with \"" + c.authorization + "\"");
        std::vector<std::string> headers;
        if (!c.authorization.empty())
            headers.push_back("Authorization: " + c.authorization);
        const auto reply = send(service(), request("GET", test + c.endpoint, headers));
        EXPECT_EQ(reply.status, c.status);
        if (!c.errorCode.empty()) {
            EXPECT_EQ(reply.document().at("error").at("code"), c.errorCode);
        }
        if (c.endpoint == "private" && c.status == 200) {
            EXPECT_EQ(reply.document().at("data").at("user_id"), "user-7");
        }
    }
}

TEST_F(SampleServiceTest, items_pageToTheEnd_withCursorsHoldingPlusSlashAndEquals)
{
    std::vector<std::string> ids;
    std::optional<std::string> cursor;
    int pages = 0;
    for (bool more = true; more; ++pages) {
        ASSERT_LT(pages, 10);
        const auto target = test + "items?limit=7" + (cursor ? "&cursor=" + encodedComponent(*cursor) : "");
        const auto reply = send(service(), request("GET", target));
        ASSERT_EQ(reply.status, 200) << reply.body;
        const auto document = reply.document();
        for (const auto &item : document.at("data").at("items"))
            ids.push_back(item.at("id"));
        const auto &pagination = document.at("meta").at("pagination");
        more = pagination.at("has_more");
        if (more) {
            cursor = pagination.at("next_cursor").get<std::string>();
            EXPECT_NE(cursor->find('+'), std::string::npos);
            EXPECT_NE(cursor->find('/'), std::string::npos);
            EXPECT_NE(cursor->find('='), std::string::npos);
        } else {
            EXPECT_TRUE(pagination.at("next_cursor").is_null());
        }
    }
    EXPECT_EQ(pages, 4);
    ASSERT_EQ(ids.size(), 25u);
    EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 25u);
    EXPECT_EQ(ids.front(), "item-01");
    EXPECT_EQ(ids.back(), "item-25");
}

TEST_F(SampleServiceTest, items_refuseQueriesTheyCannotRead)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cursor=++++////AAc=", "BAD_CURSOR"}, // an unescaped "+" reads as a space
        {"cursor=nonsense", "BAD_CURSOR"},
        {"cursor=" + encodedComponent("++++////AP8="), "BAD_CURSOR"}, // past the end
        {"limit=0", "BAD_LIMIT"},
        {"limit=ten", "BAD_LIMIT"},
    };
    for (const auto &[query, code] : cases) {
        SCOPED_TRACE(query);
        const auto reply = send(service(), request("GET", test + "items?" + query));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.document().at("error").at("code"), code);
    }
}

TEST_F(SampleServiceTest, payload_andNoContent_haveTheirShapes)
{
    const auto payload = send(service(), request("GET", test + "payload?limit=5")).document();
    EXPECT_EQ(payload.at("data").at("entries").size(), 5u);
    EXPECT_EQ(payload.at("data").at("total"), 25);
    EXPECT_TRUE(payload.at("meta").at("pagination").at("has_more").get<bool>());

    const auto empty = send(service(), request("DELETE", test + "no_content"));
    EXPECT_EQ(empty.status, 204);
    EXPECT_TRUE(empty.body.empty());
}

TEST_F(SampleServiceTest, upload_reportsSizeDigestAndHeadersAsReceived)
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += char(i * 7 % 256);
    const auto reply
        = send(service(),
               request("POST", test + "upload",
                       {"Content-Type: image/png", "X-Pellar-Filename: r%C3%A9sum%C3%A9%20v2.png"}, bytes));

    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto data = reply.document().at("data");
    EXPECT_EQ(data.at("bytes"), bytes.size());
    EXPECT_EQ(
        data.at("sha256"),
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(data.at("content_type"), "image/png");
    EXPECT_EQ(data.at("filename"), "r%C3%A9sum%C3%A9%20v2.png");
    EXPECT_EQ(data.at("filename_decoded"), "r\xc3\xa9sum\xc3\xa9 v2.png");
}

} // namespace

// On loopback, compression only costs time: the service answers plainly
// whatever encodings the client accepts.
TEST_F(SampleServiceTest, repliesAreNotCompressedWhateverTheClientAccepts)
{
    for (const std::string accepted : {"br", "gzip, deflate, br", "gzip", ""}) {
        std::vector<std::string> lines;
        if (!accepted.empty())
            lines.push_back("Accept-Encoding: " + accepted);
        const auto reply = send(service(), request("GET", "/v1/apps/pellar/notes/published/art-shell-handbook", lines));
        EXPECT_EQ(reply.status, 200) << accepted;
        EXPECT_EQ(reply.header("content-encoding"), "") << accepted;
        EXPECT_EQ(reply.header("content-type").rfind("application/json", 0), 0u) << accepted;
        EXPECT_FALSE(reply.document().is_discarded()) << accepted;
    }
}
