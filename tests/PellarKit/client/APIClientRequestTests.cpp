#include <PellarKit/client/APIClient.h>
#include <PellarKit/localization/L10n.h>

#include <gtest/gtest.h>

using PellarKit::APIClient;
using PellarKit::APIError;
using PellarKit::JSONValue;
using PellarKit::ServerEnvironment;

namespace {

ServerEnvironment environment()
{
    return ServerEnvironment(QStringLiteral("Local"),
                             QUrl(QStringLiteral("https://api.example.test:8443/ignored/path")),
                             QUrl(QStringLiteral("https://example.test")), QStringLiteral("pellar"));
}

APIClient client(std::optional<QString> token)
{
    return APIClient(environment(), nullptr, [token] { return token; });
}

QByteArray header(const APIClient::Prepared &prepared, const char *name) { return prepared.request.rawHeader(name); }

TEST(APIClientRequest, baseHeadersInOrderWithTokenAndLanguage)
{
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::ja);
    const auto c = client(QStringLiteral("tok-1"));
    const auto prepared = c.prepare(QStringLiteral("GET"), c.appPath(QStringLiteral("/me")), {});
    EXPECT_EQ(prepared.request.url().toString(), QStringLiteral("https://api.example.test:8443/v1/apps/pellar/me"));
    const QList<QByteArray> expected{"x-client-type", "authorization", "accept", "accept-language"};
    EXPECT_EQ(prepared.request.rawHeaderList(), expected);
    EXPECT_EQ(header(prepared, "authorization"), "Bearer tok-1");
    EXPECT_EQ(header(prepared, "accept-language"), "ja, en;q=0.8");
    EXPECT_EQ(prepared.request.transferTimeout(), 20'000);
    EXPECT_EQ(prepared.token, QStringLiteral("tok-1"));
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    EXPECT_EQ(header(c.prepare(QStringLiteral("GET"), QStringLiteral("/x"), {}), "accept-language"), "en");
}

TEST(APIClientRequest, noTokenNoAuthorization)
{
    const auto prepared = client(std::nullopt).prepare(QStringLiteral("GET"), QStringLiteral("/x"), {});
    EXPECT_FALSE(prepared.request.hasRawHeader("authorization"));
    EXPECT_FALSE(prepared.token.has_value());
}

TEST(APIClientRequest, callerHeadersReplaceBaseOnesButNotTheBodyType)
{
    APIClient::RequestOptions withBody;
    withBody.headers = {{"accept", "text/plain"}, {"content-type", "text/csv"}};
    withBody.body = JSONValue(JSONValue::Object{{QStringLiteral("snake_key"), JSONValue(1)}});
    const auto c = client(std::nullopt);
    const auto sent = c.prepare(QStringLiteral("POST"), QStringLiteral("/x"), withBody);
    EXPECT_EQ(header(sent, "accept"), "text/plain");
    EXPECT_EQ(header(sent, "content-type"), "application/json");
    EXPECT_EQ(sent.body, QByteArray(R"({"snake_key":1})"));
    EXPECT_EQ(sent.method, "POST");

    auto withoutBody = withBody;
    withoutBody.body.reset();
    const auto bare = c.prepare(QStringLiteral("DELETE"), QStringLiteral("/x"), withoutBody);
    EXPECT_EQ(header(bare, "content-type"), "text/csv");
    EXPECT_TRUE(bare.body.isEmpty());
}

TEST(APIClientRequest, pathsThatFormNoURLAreBadURL)
{
    const auto c = client(std::nullopt);
    for (const char *path : {"/a b", "/x\ny", "http://[::1"}) {
        try {
            c.prepare(QStringLiteral("GET"), QString::fromUtf8(path), {});
            ADD_FAILURE() << path;
        } catch (const APIError &error) {
            EXPECT_EQ(error.code(), QStringLiteral("BAD_URL"));
            EXPECT_EQ(error.message(), QString::fromUtf8(path));
            EXPECT_EQ(error.status(), 0);
        }
    }
}

struct PageCase {
    const char *path;
    std::optional<QString> cursor;
    int limit;
    const char *expected;
};

TEST(APIClientRequest, pageQueryKeepsExistingItemsThenLimitThenCursor)
{
    const PageCase cases[] = {
        {"/notes", std::nullopt, 20, "/notes?limit=20"},
        {"/notes", QStringLiteral("abc"), 5, "/notes?limit=5&cursor=abc"},
        {"/notes?lang=en&topic=a%20b", QStringLiteral("x+y/z=="), 10,
         "/notes?lang=en&topic=a%20b&limit=10&cursor=x%2By/z=="},
        {"/notes?q=1+2", std::nullopt, 3, "/notes?q=1%2B2&limit=3"},
        {"/notes", QStringLiteral("a&b#c d"), 1, "/notes?limit=1&cursor=a%26b%23c%20d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(APIClient::pagePath(QString::fromUtf8(c.path), c.cursor, c.limit), QString::fromUtf8(c.expected));
}

TEST(APIClientRequest, pathSegmentsCannotReachAnotherEndpoint)
{
    EXPECT_EQ(APIClient::pathSegment(QStringLiteral("abc-123")), QStringLiteral("abc-123"));
    EXPECT_EQ(APIClient::pathSegment(QStringLiteral("../../me?x=1#f")), QStringLiteral("..%2F..%2Fme%3Fx%3D1%23f"));
    EXPECT_EQ(APIClient::pathSegment(QStringLiteral("é")), QStringLiteral("%C3%A9"));
    for (const char *refused : {"", ".", ".."})
        EXPECT_THROW(APIClient::pathSegment(QString::fromUtf8(refused)), APIError) << refused;
}

TEST(APIClientRequest, uploadNamesAreEncodedAndTheTimeoutIsLong)
{
    const auto c = client(QStringLiteral("t"));
    const auto prepared = c.prepareUpload(QStringLiteral("/up"), QByteArray("\x00\x01", 2), QStringLiteral("image/png"),
                                          QStringLiteral("my photo é-_.!~*'()[1].png"));
    EXPECT_EQ(header(prepared, "x-pellar-filename"), "my%20photo%20%C3%A9-_.!~*'()%5B1%5D.png");
    EXPECT_EQ(header(prepared, "content-type"), "image/png");
    EXPECT_EQ(prepared.request.transferTimeout(), 120'000);
    EXPECT_EQ(prepared.body.size(), 2);
}

} // namespace
