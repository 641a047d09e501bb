/*
 * Drives APIClient over HTTP against a sample service that logs what it receives and can be given
 * a JSON fault for a path: a wrong status, a broken body, a delay or a stall. Most tests set the
 * token and a fault, build a client, run its coroutine to the end through run or errorOf, and then
 * check the outcome, the service's log or both. The fixture's token is read by the client while
 * calls are under way, so tests change it between calls and even during one. The interface
 * language is shared by the whole process, so a test that changes it sets it back to English.
 */
#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/EncodingError.h>
#include <PellarKit/localization/L10n.h>

#include <support/ServiceTest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>

#include <QCoroTimer>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>

using namespace PellarKit;
using PellarTest::SampleService;

namespace {

// The smallest element a page can be decoded into: the id is enough to count items and spot
// duplicates, and an entry without one fails to decode.
struct Item {
    QString id;
    static Item fromJson(const nlohmann::json &json) { return {Decode::required<QString>(json, "id")}; }
};

class APIClientHttp : public PellarTest::ServiceTest {
protected:
    // Waits until the task has ended and returns its result. An exception thrown inside the task
    // comes out of this call, which the EXPECT_THROW checks rely on. The task is moved on because
    // it can't be copied.
    template <typename T>
    static T run(QCoro::Task<T> task)
    {
        return PellarTest::await(std::move(task));
    }

    // The name may carry a query, as in "echo?a=1%2B2", when the result goes to a request call.
    // For QUrl::setPath it must not, as the question mark would then become part of the path.
    static QString testPath(const char *name)
    {
        return QStringLiteral("/v1/apps/pellar/__test/") + QLatin1String(name);
    }
};

TEST_F(APIClientHttp, headersArriveAsSent)
{
    token = QStringLiteral("tok-abc");
    L10n::setLanguage(AppLanguage::de);
    auto client = makeClient();
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{QStringLiteral("snake_case"), JSONValue(1)}});
    options.headers = {{"x-extra", "1"}};
    // The encoded plus has to reach the service as %2B. Decoded on the way it would be a bare "+",
    // which many servers read as a space.
    run(client->request<JSONValue>(QStringLiteral("POST"), testPath("echo?a=1%2B2"), options));
    // Put back before the assertions, so that an ASSERT that ends the test early can't leave
    // German set for the tests that follow.
    L10n::setLanguage(AppLanguage::en);

    const auto requests = service().requests();
    // Has to be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(requests.size(), 1u);
    const auto &received = requests.front();
    EXPECT_EQ(received.method, QStringLiteral("POST"));
    EXPECT_EQ(received.target, QStringLiteral("/v1/apps/pellar/__test/echo?a=1%2B2"));
    EXPECT_EQ(received.headers.value(QStringLiteral("x-client-type")), QStringLiteral("native"));
    EXPECT_EQ(received.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-abc"));
    EXPECT_EQ(received.headers.value(QStringLiteral("accept")), QStringLiteral("application/json"));
    // The chosen language comes first and English follows at a lower weight as the fallback.
    EXPECT_EQ(received.headers.value(QStringLiteral("accept-language")), QStringLiteral("de, en;q=0.8"));
    EXPECT_EQ(received.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    EXPECT_EQ(received.headers.value(QStringLiteral("x-extra")), QStringLiteral("1"));
    EXPECT_FALSE(received.headers.contains(QStringLiteral("cookie")));
    EXPECT_EQ(received.body, QByteArray(R"({"snake_case":1})"));
}

struct FaultCase {
    const char *name;
    // Holds members without the outer braces: the test puts the path in front and the closing
    // brace behind, so a row must not end in a comma.
    const char *fault; // JSON for the fault switch on the echo path
    // 0 stands for a call that ended without a complete HTTP reply.
    std::int64_t status;
    const char *code;
    // Empty means that no wait was given, which is different from a wait of 0 seconds.
    std::optional<std::int64_t> retryAfter;
};

void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.name; }

// Adds only the parameter interface, because APIClientHttp already brings in GoogleTest's Test
// base; TestWithParam would add a second one.
class APIClientErrors : public APIClientHttp, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(APIClientErrors, mapsEachFailure)
{
    const auto &c = GetParam();
    service().setFault(QByteArray(R"({"path":"/v1/apps/pellar/__test/echo",)") + c.fault + "}");
    const auto error = errorOf(makeClient()->request<JSONValue>(QStringLiteral("GET"), testPath("echo")));
    EXPECT_EQ(error.status(), c.status);
    EXPECT_EQ(error.code(), QString::fromUtf8(c.code));
    EXPECT_EQ(error.retryAfter(), c.retryAfter);
}

// The error code comes from error.code in the body, else from a bare top-level code, else it is
// built from the status, so 502 with an HTML page gives "HTTP_502". For the wait, the body's 10
// beats the header's 30. A header counts only as a whole number: a date, "+-5" and "+" give none,
// while "-5" is passed on as -5, so callers can receive a negative wait.
INSTANTIATE_TEST_SUITE_P(
    Faults, APIClientErrors,
    ::testing::Values(
        FaultCase{"envelope", R"("kind":"status","status":404,"body":"{\"error\":{\"code\":\"NOTES_NOT_FOUND\"}}")",
                  404, "NOTES_NOT_FOUND", std::nullopt},
        FaultCase{"htmlPage", R"("kind":"html_error","status":502)", 502, "HTTP_502", std::nullopt},
        FaultCase{"rateLimitHeader", R"("kind":"rate_limit","seconds":30)", 429, "AUTH_RATE_LIMITED", 30},
        FaultCase{"bodyRetryWins",
                  R"("kind":"status","status":429,"headers":{"retry-after":"30"},)"
                  R"("body":"{\"error\":{\"code\":\"X\",\"details\":{\"retry_after_seconds\":10}}}")",
                  429, "X", 10},
        FaultCase{"dateRetryIgnored",
                  R"("kind":"status","status":503,"headers":{"retry-after":"Wed, 21 Oct 2026 07:28:00 GMT"})", 503,
                  "HTTP_503", std::nullopt},
        FaultCase{"emptyError", R"("kind":"status","status":500,"body":"")", 500, "HTTP_500", std::nullopt},
        FaultCase{"bareCode", R"("kind":"status","status":400,"body":"{\"code\":\"BAD_INPUT\"}")", 400, "BAD_INPUT",
                  std::nullopt},
        FaultCase{"closedMidBody", R"("kind":"close_mid_body")", 0, "NETWORK", std::nullopt},
        FaultCase{"negativeRetryHeader", R"("kind":"status","status":503,"headers":{"retry-after":"-5"})", 503,
                  "HTTP_503", -5},
        FaultCase{"twoSignsRetryHeader", R"("kind":"status","status":503,"headers":{"retry-after":"+-5"})", 503,
                  "HTTP_503", std::nullopt},
        FaultCase{"signOnlyRetryHeader", R"("kind":"status","status":503,"headers":{"retry-after":"+"})", 503,
                  "HTTP_503", std::nullopt},
        // An origin's 407 is an error reply like any other, not a proxy that
        // failed on the way.
        FaultCase{"originProxyAuthentication",
                  R"("kind":"status","status":407,"body":"{\"error\":{\"code\":\"PROXY_AUTH\"}}",)"
                  R"("content_type":"application/json")",
                  407, "PROXY_AUTH", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(APIClientHttp, successBodiesThatDoNotDecodeAreDecodingErrors)
{
    auto client = makeClient();
    // Set without a count, so the same broken body also answers the EmptyBody call below. That the
    // call succeeds shows that its body is not decoded.
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo","kind":"not_json"})"));
    EXPECT_THROW(run(client->request<JSONValue>(QStringLiteral("GET"), testPath("echo"))), DecodingError);
    // A call that expects nothing reads nothing, whatever came back.
    EXPECT_NO_THROW(run(client->request<EmptyBody>(QStringLiteral("GET"), testPath("echo"))));
    EXPECT_NO_THROW(run(client->request<EmptyBody>(QStringLiteral("DELETE"), testPath("no_content"))));
    // An empty body is no JSON value either: a caller that wants a value gets an error even though
    // the status reports success.
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo","kind":"empty"})"));
    EXPECT_THROW(run(client->request<JSONValue>(QStringLiteral("GET"), testPath("echo"))), DecodingError);
}

TEST_F(APIClientHttp, nothingListeningIsOffline)
{
    // Started only to obtain an address with a port that was just in use. The address is read
    // before stop(), after which connections to it are refused.
    SampleService stopped;
    const QUrl deadBase = stopped.baseUrl();
    stopped.stop();
    ServerEnvironment environment(QStringLiteral("Local"), deadBase, QUrl(QStringLiteral("https://site.example")),
                                  QStringLiteral("pellar"));
    APIClient client(environment, APIClient::cookielessSession(), [] { return std::nullopt; });
    EXPECT_EQ(errorOf(client.request<JSONValue>(QStringLiteral("GET"), testPath("echo"))), APIError::offline());
}

TEST_F(APIClientHttp, aStalledReplyTimesOut)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo","kind":"stall","times":1})"));
    // Both time limits are cut to 300 ms, so the stalled reply ends the call quickly and not after
    // the client's normal wait.
    auto client = makeClient({std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    EXPECT_EQ(errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("echo"))), APIError::timedOut());
}

TEST_F(APIClientHttp, aStopCancelsAndLeavesNoReplyBehind)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo","kind":"stall","times":1})"));
    auto client = makeClient();
    std::stop_source source;
    // Fires inside the event loop that run() spins, by which time the request is waiting on the
    // stalled reply. Stopping earlier would exercise the other path, where nothing is sent.
    QTimer::singleShot(100, [&source] { source.request_stop(); });
    EXPECT_THROW(run(client->request<JSONValue>(QStringLiteral("GET"), testPath("echo"), {}, source.get_token())),
                 CancellationError);
    // Objects released with deleteLater stay children of the manager until their DeferredDelete
    // events are delivered. Without this line the check below could still find a reply that was
    // already released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(APIClient::cookielessSession()->findChildren<QNetworkReply *>().isEmpty());

    // A token that is already stopped sends nothing at all.
    service().clearLog();
    // A stop source can't be reset, so its token still reports the stop from before.
    EXPECT_THROW(run(client->request<JSONValue>(QStringLiteral("GET"), testPath("echo"), {}, source.get_token())),
                 CancellationError);
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(APIClientHttp, sessionExpiredRunsOnceForTheCurrentTokenOnly)
{
    auto client = makeClient();
    // A running total over the whole test, never reset: it reads 1 after the unknown token, stays
    // 1 through the next two steps, rises to 3 with the two stale calls and stays there.
    int calls = 0;
    client->onSessionExpired([&calls]() -> QCoro::Task<void> {
        ++calls;
        co_return;
    });

    token = QStringLiteral("unknown-token");
    auto error = errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    EXPECT_EQ(error.status(), 401);
    EXPECT_EQ(calls, 1);

    // Without a token a 401 is no expired session.
    token.reset();
    errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    EXPECT_EQ(calls, 1);

    // The token changed while the request was on its way: a new sign-in.
    token = QStringLiteral("old-token");
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/private","kind":"delay","ms":300})"));
    // The reply is held for 300 ms and the token changes at 100 ms, so the 401 belongs to a token
    // no longer in use. Reporting it would end the session that has just begun.
    QTimer::singleShot(100, [this] { token = QStringLiteral("new-token"); });
    errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    EXPECT_EQ(calls, 1);

    // Two failing requests with the same token both report it.
    service().clearFaults();
    token = QStringLiteral("stale");
    errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    EXPECT_EQ(calls, 3);

    // A valid token passes.
    service().addToken(QStringLiteral("good"), QStringLiteral("user-1"));
    token = QStringLiteral("good");
    const auto data = run(client->request<JSONValue>(QStringLiteral("GET"), testPath("private")));
    EXPECT_EQ(data[QStringLiteral("user_id")].stringValue(), QStringLiteral("user-1"));
    EXPECT_EQ(calls, 3);
}

TEST_F(APIClientHttp, aCallThatNeedsNoSignInIsSentOnceMoreWithoutAnExpiredToken)
{
    auto client = makeClient();
    int expired = 0;
    client->onSessionExpired([this, &expired]() -> QCoro::Task<void> {
        ++expired;
        // Drops the token as a sign-out would, so each later step that wants a stale token has to
        // set it again.
        token.reset();
        co_return;
    });
    // Lists, in the order of the log, the Authorization header of each request under the path. An
    // empty entry marks a request sent without the header, so both the number of attempts and
    // their credentials can be checked.
    const auto sent = [this](const QString &path) {
        std::vector<std::optional<QString>> authorizations;
        for (const auto &request : service().requests()) {
            if (request.target.startsWith(path))
                authorizations.push_back(request.headers.contains(QStringLiteral("authorization"))
                                             ? std::optional(request.headers.value(QStringLiteral("authorization")))
                                             : std::nullopt);
        }
        return authorizations;
    };
    APIClient::RequestOptions signInOptional;
    signInOptional.signInOptional = true;

    // A public article: the service refuses any token it does not know.
    const QString article = client->appPath(QStringLiteral("/notes/published/art-notes-search-engine"));
    token = QStringLiteral("stale");
    const auto found = run(client->request<JSONValue>(QStringLiteral("GET"), article, signInOptional));
    EXPECT_EQ(found[QStringLiteral("id")].stringValue(), QStringLiteral("art-notes-search-engine"));
    EXPECT_EQ(expired, 1);
    // Comparing the whole list fixes order and count: first with the stale token, then once
    // without, and no more.
    EXPECT_EQ(sent(article), (std::vector<std::optional<QString>>{QStringLiteral("Bearer stale"), std::nullopt}));

    // A call that needs the session fails as before, sent once; one that may
    // go without it but is refused anyway is not sent a third time.
    for (const auto &[options, times] : {std::pair{APIClient::RequestOptions{}, std::size_t{1}},
                                         std::pair{signInOptional, std::size_t{2}}}) {
        // Each pass starts from an empty log, so the count below covers only its own call.
        service().clearLog();
        token = QStringLiteral("stale");
        EXPECT_EQ(errorOf(client->request<JSONValue>(QStringLiteral("GET"), testPath("private"), options)).status(),
                  401);
        EXPECT_EQ(sent(testPath("private")).size(), times);
    }
    // One from the article and one from each pass of the loop. The second attempt in the last pass
    // is refused as well but carries no token, so it does not report an expired session again.
    EXPECT_EQ(expired, 3);
}

TEST_F(APIClientHttp, pagingReachesTheEndWithoutDuplicates)
{
    auto client = makeClient();
    std::vector<QString> ids;
    std::optional<QString> cursor;
    int pages = 0;
    bool sawSpecialCursor = false;
    do {
        // 25 items at 7 a page need at least four pages, so the cursor is handed back several
        // times. The first call passes none, which asks for the start of the list.
        auto page = run(client->page<Item>(testPath("items"), cursor, 7));
        for (const auto &item : page.items)
            ids.push_back(item.id);
        if (page.nextCursor && page.nextCursor->contains(QRegularExpression(QStringLiteral("[+/=]"))))
            sawSpecialCursor = true;
        cursor = page.nextCursor;
        // The flag and the cursor must agree on each page, or a caller that trusts one of them
        // would stop early or ask once too often.
        ASSERT_EQ(page.hasMore, cursor.has_value());
        // Bounds the loop: a cursor that keeps leading back to the same page would otherwise run
        // forever.
        ASSERT_LT(++pages, 20);
    } while (cursor);
    EXPECT_EQ(ids.size(), 25u);
    EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_TRUE(sawSpecialCursor) << "the fixture cursors should exercise + / =";
    // Cursors go into the query, where a bare "+" may be read as a space and would then name
    // another position. It has to travel as %2B.
    for (const auto &request : service().requests())
        EXPECT_FALSE(request.target.contains(QLatin1Char('+'))) << request.target.toStdString();

    // This path already has a query of its own. The call returns the decoded payload together with
    // the paging fields instead of a list of items.
    const auto payload = run(client->pagedRequest<JSONValue>(testPath("payload?limit=10")));
    EXPECT_EQ(payload.payload[QStringLiteral("title")].stringValue(), QStringLiteral("Fixture payload"));
    EXPECT_TRUE(payload.hasMore);
    EXPECT_TRUE(payload.nextCursor.has_value());
}

TEST_F(APIClientHttp, uploadArrivesByteForByte)
{
    // May start uninitialised because the loop below writes each byte.
    QByteArray data(200'000, Qt::Uninitialized);
    // The fixed seed yields the same bytes on each run, so a failure can be repeated. The values
    // span 0 to 255, so zero bytes and bytes above 127 are covered, which text handling would
    // damage.
    QRandomGenerator generator(42);
    for (auto &byte : data)
        byte = static_cast<char>(generator.bounded(256));
    auto client = makeClient();
    const auto reply = run(client->upload<JSONValue>(
        testPath("upload"), data, QStringLiteral("application/octet-stream"), QStringLiteral("Grüße (1).bin")));
    EXPECT_EQ(reply[QStringLiteral("bytes")].intValue(), data.size());
    // The service hashes what it received and the test hashes what it sent, so a changed or
    // reordered byte shows even when the length matches.
    EXPECT_EQ(reply[QStringLiteral("sha256")].stringValue(),
              QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
    // The name is percent-encoded from its UTF-8 bytes: "ü" is C3 BC and becomes %C3%BC, "ß"
    // becomes %C3%9F and the space %20, while the parentheses stay as they are.
    EXPECT_EQ(reply[QStringLiteral("filename")].stringValue(), QStringLiteral("Gr%C3%BC%C3%9Fe%20(1).bin"));
    EXPECT_EQ(reply[QStringLiteral("filename_decoded")].stringValue(), QStringLiteral("Grüße (1).bin"));
}

TEST_F(APIClientHttp, rawBytesCarryNoServiceHeadersAndOnlyWebAddresses)
{
    // The token and a language other than English are set on purpose: only then does their absence
    // from the request prove anything.
    token = QStringLiteral("secret-token");
    L10n::setLanguage(AppLanguage::ko);
    auto client = makeClient();
    QUrl url = service().baseUrl();
    url.setPath(testPath("echo"));
    const auto body = run(client->bytes(url));
    L10n::setLanguage(AppLanguage::en);
    EXPECT_TRUE(body.startsWith("{\"data\""));
    const auto requests = service().requests();
    ASSERT_EQ(requests.size(), 1u);
    for (const char *name : {"authorization", "x-client-type"})
        EXPECT_FALSE(requests.front().headers.contains(QString::fromLatin1(name))) << name;
    // The transport adds a language of its own; ours is not sent.
    EXPECT_FALSE(requests.front().headers.value(QStringLiteral("accept-language")).startsWith(QLatin1String("ko")));
    EXPECT_NE(requests.front().headers.value(QStringLiteral("accept")), QStringLiteral("application/json"));

    // The first three fail on their scheme. The last has an accepted scheme but no host, so
    // checking the scheme alone would let it through.
    for (const char *address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi", "http:///nohost"})
        EXPECT_EQ(errorOf(client->bytes(QUrl(QString::fromLatin1(address)))).code(), QStringLiteral("BAD_URL"))
            << address;
}

// Runs a task for at most `limit`. False when it had not ended by then.
template <typename T>
bool endsWithin(QCoro::Task<T> task, std::chrono::milliseconds limit, std::exception_ptr &failure)
{
    // Shared because the runner may still be waiting when the limit passes and this function
    // returns; its own reference keeps the loop and the flag alive until it ends.
    auto state = std::make_shared<std::pair<QEventLoop, bool>>();
    // Captures nothing and takes everything as parameters: a coroutine copies its parameters into
    // its own frame, while captures would stay in the lambda object and end with it.
    auto runner = [](QCoro::Task<T> task, std::shared_ptr<std::pair<QEventLoop, bool>> state,
                     std::exception_ptr *failure) -> QCoro::Task<void> {
        // A task that throws has ended too. The exception is handed to the caller through failure,
        // and the flag below is set in either case.
        try {
            co_await std::move(task);
        } catch (...) {
            *failure = std::current_exception();
        }
        state->second = true;
        state->first.quit();
    };
    auto running = runner(std::move(task), state, &failure);
    // The loop is also the timer's context object, so the timer is dropped if the loop is
    // destroyed first.
    QTimer::singleShot(limit, &state->first, &QEventLoop::quit);
    // A task that finished at once has already called quit(), which does nothing before exec().
    // Entering the loop then would wait out the full limit for nothing.
    if (!state->second)
        state->first.exec();
    return state->second;
}

TEST_F(APIClientHttp, aCallInFlightOutlivesItsClient)
{
    token = QStringLiteral("stale-token");
    auto client = makeClient();
    int expired = 0;
    client->onSessionExpired([&expired]() -> QCoro::Task<void> {
        ++expired;
        co_return;
    });
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/private","kind":"delay","ms":200})"));
    // A QCoro task starts when it is called and runs to its first wait, so the work is already
    // under way when the client is destroyed below.
    auto call = client->request<JSONValue>(QStringLiteral("GET"), testPath("private"));
    // Sign-out or quitting drops the client while the call waits.
    client.reset();
    const auto error = errorOf(std::move(call));
    EXPECT_EQ(error.status(), 401);
    // The handler still runs although the client that registered it is gone, so the call has to
    // keep alive whatever it needs after the reply.
    EXPECT_EQ(expired, 1);
}

TEST_F(APIClientHttp, aCallEndsWhenItsNetworkManagerGoesAway)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo","kind":"stall","times":1})"));
    // Allocated by hand so that the timer below can delete it in the middle of the call; the
    // client only borrows it.
    auto *manager = new QNetworkAccessManager;
    APIClient client(environment(), manager, [] { return std::nullopt; });
    auto call = client.request<JSONValue>(QStringLiteral("GET"), testPath("echo"));
    QTimer::singleShot(100, [manager] { delete manager; });
    std::exception_ptr failure;
    // Uses a time limit instead of run(), since a call left waiting on a destroyed manager would
    // hang the whole test program.
    ASSERT_TRUE(endsWithin(std::move(call), std::chrono::seconds(10), failure)) << "the call never ended";
    // Has to be fatal: rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), CancellationError);

    // Later calls on the client end at once.
    EXPECT_THROW(run(client.request<JSONValue>(QStringLiteral("GET"), testPath("echo"))), CancellationError);
}

TEST_F(APIClientHttp, deeplyNestedRepliesFailCleanly)
{
    // Nests 20,000 arrays inside the error details. The reply still maps to an error, but its code
    // "X" is not used and the one built from the status, HTTP_400, takes its place.
    QByteArray deepDetails
        = R"({"error":{"code":"X","details":{"a":)" + QByteArray(20'000, '[') + QByteArray(20'000, ']') + "}}}";
    // The body travels as a string inside the fault's JSON, so its quotes have to be escaped.
    // replace() changes deepDetails itself, which is not used again.
    service().setFault(QByteArray(R"({"path":"/v1/apps/pellar/__test/echo","kind":"status","status":400,)")
                       + R"("content_type":"application/json","body":")" + deepDetails.replace('"', "\\\"") + "\"}");
    const auto error = errorOf(makeClient()->request<JSONValue>(QStringLiteral("GET"), testPath("echo")));
    EXPECT_EQ(error.status(), 400);
    EXPECT_EQ(error.code(), QStringLiteral("HTTP_400"));

    // Here the 200,000 levels sit beside data and meta, not within them. Depth anywhere in the
    // body must end in a DecodingError and not exhaust the stack.
    QByteArray deepPage = R"({"data":{"items":[]},"meta":{"pagination":{}},"extra":)" + QByteArray(200'000, '[')
        + QByteArray(200'000, ']') + "}";
    service().setFault(QByteArray(R"({"path":"/v1/apps/pellar/__test/items","kind":"status","status":200,)")
                       + R"("content_type":"application/json","body":")" + deepPage.replace('"', "\\\"") + "\"}");
    EXPECT_THROW(run(makeClient()->page<Item>(testPath("items"), std::nullopt, 5)), DecodingError);
}

TEST_F(APIClientHttp, theTokenNeverFollowsARedirectToAnotherOrigin)
{
    // Two services listening at the same time can't share an address and port, so a redirect from
    // one to the other crosses origins.
    SampleService elsewhere;
    QUrl target = elsewhere.baseUrl();
    target.setPath(testPath("echo"));
    service().setFault(QByteArray(R"({"path":"/v1/apps/pellar/__test/echo","kind":"status","status":302,)")
                       + R"("headers":{"location":")" + target.toEncoded() + "\"}}");
    // Same-origin redirects are still followed.
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/__test/echo/moved","kind":"status",)"
                          R"("status":302,"headers":{"location":"/v1/apps/pellar/__test/no_content"}})"));

    token = QStringLiteral("tok-redirect");
    // The caller's own manager, with Qt's default redirect policy.
    QNetworkAccessManager manager;
    // The client holds a plain pointer to the manager, which is declared first and therefore
    // destroyed after it.
    APIClient client(environment(), &manager, [this] { return token; });
    const auto error = errorOf(client.request<JSONValue>(QStringLiteral("GET"), testPath("echo")));
    // The redirect is handed back as an error with its own status. The other service's log stays
    // empty, so not even a request without the token went there.
    EXPECT_EQ(error.status(), 302);
    EXPECT_TRUE(elsewhere.requests().empty());

    token.reset(); // the sample service knows no "tok-redirect"
    EXPECT_NO_THROW(run(client.request<EmptyBody>(QStringLiteral("GET"), testPath("echo/moved"))));
    // The redirect's target was asked for after the moved address. (The
    // network layer may send a GET once more on a fresh connection, so the
    // moved address can also come after it.)
    const auto requests = service().requests();
    // Builds a predicate for one exact target. The path is captured by value because the string
    // passed in is a temporary that is gone before the search runs.
    const auto at
        = [](const QString &path) { return [path](const PellarTest::LoggedRequest &r) { return r.target == path; }; };
    const auto moved = std::find_if(requests.begin(), requests.end(), at(testPath("echo/moved")));
    ASSERT_NE(moved, requests.end());
    // Searches from the moved address onwards, so a no_content request logged only before it would
    // not count.
    EXPECT_NE(std::find_if(moved, requests.end(), at(testPath("no_content"))), requests.end());
}

TEST_F(APIClientHttp, oversizeRepliesAreRefused)
{
    // The first limit, 2,000 bytes, applies to replies that are decoded, the second, 10,000, to
    // raw downloads.
    APIClient client(
        environment(), APIClient::cookielessSession(), [] { return std::nullopt; }, {},
        APIClient::Limits{2'000, 10'000});
    // Prepares one reply, used up by the next request. The wrapper around the text, {"data":""},
    // adds 11 bytes, so a size of 1,900 makes a body of 1,911, under the limit of 2,000, and 2,100
    // makes 2,111, over it.
    const auto reply = [this](int status, qsizetype size, bool chunked) {
        const QByteArray body = R"({"data":")" + QByteArray(size, 'x') + "\"}";
        service().setFault(QByteArray(R"({"path":"/v1/apps/pellar/__test/echo","kind":"status","content_type":)")
                           + R"("application/json","times":1,"status":)" + QByteArray::number(status)
                           + (chunked ? R"(,"chunked":true)" : "") + R"(,"body":")"
                           + QByteArray(body).replace('"', "\\\"") + "\"}");
    };
    QUrl url = service().baseUrl();
    url.setPath(testPath("echo"));

    // A chunked reply announces no length, so its size can only be counted as it arrives. Trusting
    // Content-Length alone would pass the first round and fail the second.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        reply(200, 1'900, chunked);
        EXPECT_EQ(run(client.request<QString>(QStringLiteral("GET"), testPath("echo"))).size(), 1'900);
        reply(200, 2'100, chunked);
        EXPECT_EQ(errorOf(client.request<QString>(QStringLiteral("GET"), testPath("echo"))).code(),
                  QStringLiteral("RESPONSE_TOO_LARGE"));
        // Error replies are held to the same limit, and the size outranks the status: the code is
        // not HTTP_500.
        reply(500, 2'100, chunked);
        EXPECT_EQ(errorOf(client.request<QString>(QStringLiteral("GET"), testPath("echo"))).code(),
                  QStringLiteral("RESPONSE_TOO_LARGE"));
        // Raw downloads have a limit of their own.
        reply(200, 9'000, chunked);
        // Raw bytes include the wrapper, hence the 11, while the decoded call above returned just
        // the 1,900 characters inside it. 9,011 bytes would be far too many for a decoded reply.
        EXPECT_EQ(run(client.bytes(url)).size(), 9'000 + 11);
        reply(200, 10'100, chunked);
        EXPECT_EQ(errorOf(client.bytes(url)).code(), QStringLiteral("RESPONSE_TOO_LARGE"));
    }
}

TEST_F(APIClientHttp, aBodyThatCannotBeWrittenAsJsonIsNeverSent)
{
    auto client = makeClient();
    // JSON has no way to write these three numbers. Each is placed in an array inside an object,
    // so a check of the top-level value alone would not find it.
    for (const double value : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        APIClient::RequestOptions options;
        options.body = JSONValue(JSONValue::Object{
            {QStringLiteral("nested"), JSONValue(JSONValue::Array{JSONValue(1), JSONValue::fromDouble(value)})}});
        EXPECT_THROW(run(client->request<EmptyBody>(QStringLiteral("POST"), testPath("echo"), options)), EncodingError)
            << value;
    }
    // Covers all three attempts: encoding has to fail before anything goes out, not halfway
    // through a request.
    EXPECT_TRUE(service().requests().empty());
}

TEST(APIClientTransport, tokensTravelInTheClearOnlyToThisMachine)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://api.example", true}, {"http://127.0.0.1:8080", true}, {"http://localhost", true},
        {"http://[::1]:9", true},      {"http://127.8.9.1", true},      {"http://api.example", false},
        {"http://10.0.0.1", false},    {"ftp://127.0.0.1", false},
    };
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(APIClient::mayCarryToken(QUrl(QString::fromLatin1(address))), allowed) << address;
}

} // namespace
