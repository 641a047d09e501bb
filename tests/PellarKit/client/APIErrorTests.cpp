#include <PellarKit/client/APIError.h>
#include <PellarKit/client/DecodingError.h>
#include <PellarKit/client/EmptyBody.h>
#include <PellarKit/client/Envelopes.h>

#include <gtest/gtest.h>

using PellarKit::APIError;
using PellarKit::JSONValue;

namespace {

struct FailureCase {
    const char *name;
    int status;
    const char *body;
    const char *code;
    const char *message;
    int detailCount;
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }

class FailureReading : public ::testing::TestWithParam<FailureCase> { };

TEST_P(FailureReading, readsEnvelopeThenBareThenStatus)
{
    const auto &c = GetParam();
    const auto error = APIError::fromReply(c.status, QByteArray(c.body));
    EXPECT_EQ(error.status(), c.status);
    EXPECT_EQ(error.code(), QString::fromUtf8(c.code));
    EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    EXPECT_EQ(static_cast<int>(error.details().size()), c.detailCount);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, FailureReading,
    ::testing::Values(
        FailureCase{"envelope", 404, R"({"error":{"code":"NOTES_NOT_FOUND","message":"No such note"}})",
                    "NOTES_NOT_FOUND", "No such note", 0},
        FailureCase{"envelopeWithDetails", 429,
                    R"({"error":{"code":"AUTH_RATE_LIMITED","details":{"retry_after_seconds":30,"issues":[]}}})",
                    "AUTH_RATE_LIMITED", "", 2},
        FailureCase{"html", 502, "<html><body>Bad gateway</body></html>", "HTTP_502", "", 0},
        FailureCase{"bareCode", 400, R"({"code":"BAD_INPUT","message":"nope"})", "BAD_INPUT", "nope", 0},
        FailureCase{"emptyObject", 400, "{}", "HTTP_400", "", 0}, FailureCase{"emptyBody", 500, "", "HTTP_500", "", 0},
        FailureCase{"array", 500, "[1,2]", "HTTP_500", "", 0},
        FailureCase{"detailsArrayFallsToBare", 409, R"({"error":{"code":"X","details":[1]},"code":"TOP"})", "TOP", "",
                    0},
        FailureCase{"errorIsString", 403, R"({"error":"denied"})", "HTTP_403", "", 0},
        FailureCase{"errorWithoutCode", 403, R"({"error":{"message":"m"},"message":"outer"})", "HTTP_403", "outer", 0},
        FailureCase{"bareWrongType", 400, R"({"code":5})", "HTTP_400", "", 0},
        FailureCase{"noReply", 0, "", "HTTP_0", "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(APIError, derivedProperties)
{
    EXPECT_TRUE(APIError::fromReply(404, R"({"error":{"code":"NOTES_NOT_FOUND"}})").isGone());
    EXPECT_TRUE(APIError(409, QStringLiteral("NOTES_REVISION_CONFLICT")).isConflict());
    EXPECT_TRUE(APIError(429, QStringLiteral("ANYTHING")).isRateLimited());
    EXPECT_TRUE(APIError(400, QStringLiteral("AUTH_RATE_LIMITED")).isRateLimited());
    EXPECT_FALSE(APIError(400, QStringLiteral("BAD")).isRateLimited());
    EXPECT_EQ(APIError::offline().code(), QStringLiteral("NETWORK"));
    EXPECT_EQ(APIError::timedOut().code(), QStringLiteral("TIMED_OUT"));
    EXPECT_EQ(APIError::timedOut().status(), 0);
}

TEST(APIError, retryAfterReadsIntegersAndTruncatesDoubles)
{
    auto withRetry = [](const char *value) {
        return APIError::fromReply(
            429, QByteArray(R"({"error":{"code":"X","details":{"retry_after_seconds":)") + value + "}}}");
    };
    EXPECT_EQ(withRetry("30").retryAfter(), 30);
    EXPECT_EQ(withRetry("30.9").retryAfter(), 30);
    EXPECT_EQ(withRetry("\"30\"").retryAfter(), std::nullopt);
    EXPECT_EQ(withRetry("null").retryAfter(), std::nullopt);
    EXPECT_EQ(withRetry("1e300").retryAfter(), std::nullopt);
    EXPECT_EQ(APIError(429, QStringLiteral("X")).retryAfter(), std::nullopt);
}

TEST(APIError, firstIssueCodeLooksOnlyAtTheFirstIssue)
{
    auto issues = [](const char *value) {
        return APIError::fromReply(422, QByteArray(R"({"error":{"code":"X","details":{"issues":)") + value + "}}}")
            .firstIssueCode();
    };
    EXPECT_EQ(issues(R"([{"code":"too_long"},{"code":"b"}])"), QStringLiteral("too_long"));
    EXPECT_EQ(issues("[]"), std::nullopt);
    EXPECT_EQ(issues(R"(["too_long"])"), std::nullopt);
    EXPECT_EQ(issues(R"([{"code":4},{"code":"later"}])"), std::nullopt);
    EXPECT_EQ(issues(R"({"code":"x"})"), std::nullopt);
}

TEST(APIError, equalityComparesDetails)
{
    const auto a = APIError::fromReply(400, R"({"error":{"code":"X","details":{"a":1,"b":[true]}}})");
    const auto b = APIError::fromReply(400, R"({"error":{"code":"X","details":{"b":[true],"a":1}}})");
    const auto c = APIError::fromReply(400, R"({"error":{"code":"X","details":{"a":1.0,"b":[true]}}})");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == APIError(401, QStringLiteral("X"), {}, a.details()));
}

struct Item {
    QString id;
    static Item fromJson(const nlohmann::json &json) { return {PellarKit::Decode::required<QString>(json, "id")}; }
};

TEST(Envelopes, pagesDeriveHasMoreFromTheCursorWhenTheServiceIsSilent)
{
    using PellarKit::Envelopes::page;
    const auto full = page<Item>(R"({"data":{"items":[{"id":"a"},{"id":"b"}]},)"
                                 R"("meta":{"pagination":{"next_cursor":"c+/=","has_more":false}}})");
    ASSERT_EQ(full.items.size(), 2u);
    EXPECT_EQ(full.items[1].id, QStringLiteral("b"));
    EXPECT_EQ(full.nextCursor, QStringLiteral("c+/="));
    EXPECT_FALSE(full.hasMore);

    const auto cursorOnly = page<Item>(R"({"data":{"items":[]},"meta":{"pagination":{"next_cursor":"x"}}})");
    EXPECT_TRUE(cursorOnly.hasMore);
    const auto nullEverything
        = page<Item>(R"({"data":{"items":[]},"meta":{"pagination":{"next_cursor":null,"has_more":null}}})");
    EXPECT_FALSE(nullEverything.hasMore);
    EXPECT_FALSE(nullEverything.nextCursor.has_value());
}

TEST(Envelopes, malformedRepliesFailToDecode)
{
    using PellarKit::DecodingError;
    using PellarKit::Envelopes::data;
    using PellarKit::Envelopes::page;
    for (const char *body : {R"({"data":{"items":[]}})", R"({"data":{"items":[]},"meta":{}})",
                             R"({"data":{"items":[{"id":1}]},"meta":{"pagination":{}}})",
                             R"({"data":{"items":[]},"meta":{"pagination":{"has_more":"yes"}}})", "", "not json", "[]"})
        EXPECT_THROW(page<Item>(body), DecodingError) << body;
    EXPECT_THROW(data<Item>(R"({"id":"bare"})"), DecodingError);
    EXPECT_THROW(data<Item>(R"({"data":null})"), DecodingError);
    EXPECT_EQ(data<Item>(R"({"data":{"id":"x","extra":1}})").id, QStringLiteral("x"));
}

TEST(Envelopes, optionalDataNeedsTheKeyButAcceptsNull)
{
    using PellarKit::Envelopes::data;
    EXPECT_FALSE(data<std::optional<Item>>(R"({"data":null})").has_value());
    EXPECT_EQ(data<std::optional<Item>>(R"({"data":{"id":"y"}})")->id, QStringLiteral("y"));
    EXPECT_THROW(data<std::optional<Item>>("{}"), PellarKit::DecodingError);
}

TEST(Envelopes, pagedPayloadKeepsTheWholeObject)
{
    const auto reply = PellarKit::Envelopes::pagedPayload<JSONValue>(
        R"({"data":{"author":{"name":"A"},"items":[]},"meta":{"pagination":{"next_cursor":"n"}}})");
    EXPECT_EQ(reply.payload[QStringLiteral("author")][QStringLiteral("name")].stringValue(), QStringLiteral("A"));
    EXPECT_EQ(reply.nextCursor, QStringLiteral("n"));
    EXPECT_TRUE(reply.hasMore);
}

TEST(Envelopes, deeplyNestedRepliesAreDecodingErrorsAndFailuresByStatus)
{
    const QByteArray deep = QByteArray(200'000, '[') + QByteArray(200'000, ']');
    EXPECT_THROW(PellarKit::Envelopes::page<Item>(R"({"data":{"items":[]},"meta":{"pagination":{}},"x":)" + deep + "}"),
                 PellarKit::DecodingError);
    EXPECT_THROW(PellarKit::Envelopes::data<JSONValue>(R"({"data":)" + deep + "}"), PellarKit::DecodingError);
    const APIError failure = APIError::fromReply(
        400, R"({"error":{"code":"X","details":{"a":)" + QByteArray(20'000, '[') + QByteArray(20'000, ']') + "}}}");
    EXPECT_EQ(failure, APIError(400, QStringLiteral("HTTP_400")));
}

TEST(EmptyBody, encodesAsAnEmptyObjectAndReadsAnything)
{
    EXPECT_EQ(PellarKit::EmptyBody{}.toJson().dump(), "{}");
    EXPECT_NO_THROW(PellarKit::EmptyBody::fromJson(nlohmann::json::array()));
}

} // namespace
