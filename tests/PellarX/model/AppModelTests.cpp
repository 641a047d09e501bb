/*
 * Runs the application model against a test service and checks the account it holds, the signals
 * it sends and the requests it makes. The fixture can register a token with the service and store
 * it locally, after which start() or signIn() loads the session, the hidden authors and the
 * reader's author record. Faults set on the service delay or fail chosen paths, which is how late
 * replies, expired sessions and outages are produced. Several tests keep one call running while
 * another changes the model, since a late reply must not overwrite newer state.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/model/AppModel.h>
#include <PellarX/model/LastSignIn.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QCoroTimer>
#include <QJsonObject>
#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/client/APIClient.h>
#include <QSignalSpy>

using namespace PellarX;
using namespace PellarKit;
using PellarTest::await;
using PellarXTest::ModelTest;
using PellarXTest::Running;

namespace {

// The token and the id belong together only once addToken has paired them in the service.
const QString readerToken = QStringLiteral("token-reader-1");
const QString readerId = QStringLiteral("user-reader-1");
const QString mira = QStringLiteral("user-mira-okafor");
const QString miraName = QStringLiteral("Mira Okafor");

class AppModelTest : public ModelTest {
protected:
    // Both halves are needed for a restore: the service must know the token, and the token store
    // must hold it for start() to find.
    void signInStored()
    {
        service().addToken(readerToken, readerId);
        TokenStore::write(readerToken, environment());
    }

    // Sets only the id and the author, which is enough for filtering by author and checking the
    // order.
    static XArticle article(const char *id, const QString &author)
    {
        XArticle a;
        a.id = QString::fromUtf8(id);
        a.authorId = author;
        return a;
    }
};

// Without a stored token, start() must not ask for a session: the single request logged is the one
// for the release.
TEST_F(AppModelTest, startWithoutTokenAsksOnlyForTheRelease)
{
    AppModel model(environment());
    QSignalSpy started(&model, &AppModel::startedChanged);
    await(model.start());
    EXPECT_TRUE(model.started());
    EXPECT_FALSE(model.isSignedIn());
    // The release may arrive after start() has returned, so the test waits for it instead of
    // reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.update().has_value(); }));
    EXPECT_EQ(model.update()->version, QStringLiteral("99.0.0"));
    const auto requests = service().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, QStringLiteral("/v1/apps/pellar/notes/mac/pellarx"));

    // Starting again changes nothing that is observed.
    await(model.start());
    // The spy has watched both starts, so a count of one means the second sent no signal.
    EXPECT_EQ(started.count(), 1);
}

// A valid stored token is enough to bring back the user, the hidden authors and the author record,
// with no call besides start().
TEST_F(AppModelTest, startWithAValidTokenLoadsTheSessionAndTheAccount)
{
    signInStored();
    // An author hidden beforehand, as in an earlier run.
    {
        // The block is made through a separate model that is gone before the one under test
        // exists, so the hidden author can only have come from the service.
        AppModel other(environment());
        await(other.start());
        await(other.block(mira, miraName));
    }
    AppModel model(environment());
    await(model.start());
    EXPECT_TRUE(model.started());
    ASSERT_TRUE(model.user().has_value());
    EXPECT_EQ(model.user()->id, readerId);
    EXPECT_EQ(model.user()->email, QStringLiteral("reader@pellar.example"));
    ASSERT_EQ(model.blocked().size(), 1u);
    EXPECT_EQ(model.blocked()[0].userId, mira);
    EXPECT_TRUE(model.isBlocked(mira));
    ASSERT_TRUE(model.author().has_value());
    EXPECT_EQ(model.author()->userId, readerId);
}

// A token the service does not know is removed from the store as well, so the next launch does not
// try it again.
TEST_F(AppModelTest, startWithAnExpiredTokenSignsOut)
{
    TokenStore::write(QStringLiteral("token-the-service-forgot"), environment());
    AppModel model(environment());
    await(model.start());
    EXPECT_TRUE(model.started());
    EXPECT_FALSE(model.isSignedIn());
    EXPECT_FALSE(TokenStore::read(environment()).has_value());
}

// An outage says nothing about whether the token is valid, so the reader stays signed in with a
// user whose fields are blank. The token is kept for a later attempt, and no toast appears.
TEST_F(AppModelTest, startWhileTheServiceFailsKeepsAProvisionalUser)
{
    struct Case {
        const char *what;
        bool unreachable;
    };
    for (const auto &c : {Case{"server error", false}, Case{"no service", true}}) {
        SCOPED_TRACE(c.what);
        // The reset comes first because it makes the service forget its tokens; signInStored then
        // registers the reader again.
        service().reset();
        signInStored();
        // The qualified name is needed: the new variable hides the fixture's function of the same
        // name from its own initialiser.
        auto environment = ModelTest::environment();
        if (c.unreachable) {
            // Port 9 on loopback: nobody listens, the connection is refused.
            environment = ServerEnvironment(QStringLiteral("Local"), QUrl(QStringLiteral("http://127.0.0.1:9")),
                                            environment.siteBase(), environment.appID());
            // Tokens are kept per environment, so the one with the dead port needs its own copy.
            TokenStore::write(readerToken, environment);
        } else {
            // Only the session path fails here, while the rest of the service still answers.
            service().setFault(
                QByteArray(R"({"path": "/v1/apps/pellar/auth/session", "kind": "status", "status": 503})"));
        }
        AppModel model(environment);
        await(model.start());
        EXPECT_TRUE(model.started());
        ASSERT_TRUE(model.user().has_value());
        EXPECT_EQ(*model.user(), (SessionUser{QString(), QString(), std::nullopt, std::nullopt}));
        EXPECT_TRUE(model.blocked().empty());
        EXPECT_FALSE(model.author().has_value());
        EXPECT_FALSE(model.toast().has_value());
        EXPECT_EQ(TokenStore::read(environment), readerToken);
        // Clears the token for whichever environment this round used, so that it does not outlive
        // the round.
        TokenStore::clear(environment);
    }
}

TEST_F(AppModelTest, aRestoreOvertakenByASignInChangesNothing)
{
    // The launch restore waits on a token the service has forgotten (its
    // late answer a 401) or on a service that fails late.
    for (const char *late : {R"({"path": "/v1/apps/pellar/auth/session", "kind": "delay", "ms": 600, "times": 1})",
                             R"({"path": "/v1/apps/pellar/auth/session", "kind": "stall", "ms": 600, "times": 1})"}) {
        SCOPED_TRACE(late);
        service().reset();
        TokenStore::write(QStringLiteral("token-the-service-forgot"), environment());
        service().setFault(QByteArray(late));
        AppModel model(environment());
        // Running lets the restore proceed without waiting for it, so the sign-in can overtake it.
        Running restore(model.start());
        // The restore's request must have reached the service before the sign-in begins. The fault
        // applies once, so the restore uses it up and the sign-in's own session request is
        // answered at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(QStringLiteral("GET"), QStringLiteral("/auth/session")).empty(); }));

        service().addToken(readerToken, readerId);
        await(model.signIn(readerToken, std::nullopt));
        // Only after the late failure has been handled do the checks mean anything: it must
        // neither sign the new user out nor erase the new token.
        ASSERT_TRUE(restore.waitFinished());
        EXPECT_TRUE(model.started());
        ASSERT_TRUE(model.user().has_value());
        EXPECT_EQ(model.user()->id, readerId);
        EXPECT_EQ(TokenStore::read(environment()), readerToken);
    }
}

// Each reload must recognise when it is out of date. The older finishes first with the author
// hidden, and the newer then reports the author shown; the state left at the end has to be the
// newer one.
TEST_F(AppModelTest, ofTwoOverlappingAccountReloadsTheNewerReplyWins)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    // A second client with the same token changes the service without the model noticing, as
    // another device would.
    PellarXService elsewhere(std::make_shared<APIClient>(environment(), APIClient::cookielessSession(),
                                                         [] { return std::optional(readerToken); }));
    await(elsewhere.block(mira));
    const QString blocks = QStringLiteral("/v1/apps/pellar/notes/blocks");
    // The older reload answers first, with Mira hidden; she is shown again
    // before the newer one is answered.
    service().setFault(QJsonObject{{"path", blocks}, {"method", "GET"}, {"kind", "delay"}, {"ms", 200}, {"times", 1}});
    Running older(model.loadAccount());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/blocks")).size() == 1; }));
    service().setFault(QJsonObject{{"path", blocks}, {"method", "GET"}, {"kind", "delay"}, {"ms", 2000}, {"times", 1}});
    Running newer(model.loadAccount());
    ASSERT_TRUE(older.waitFinished());
    // Falls between the two replies: the older reload has finished, while the newer is held for
    // two seconds and so sees the author shown again.
    await(elsewhere.unblock(mira));
    ASSERT_TRUE(newer.waitFinished());
    EXPECT_FALSE(model.isBlocked(mira));

    // A reload overtaken by the reader's own change still gives way to it.
    await(elsewhere.block(mira));
    service().setFault(QJsonObject{{"path", blocks}, {"method", "GET"}, {"kind", "delay"}, {"ms", 300}, {"times", 1}});
    Running overtaken(model.loadAccount());
    // The list is already empty here, so this write changes nothing visible. It must still count
    // as newer than the reload in flight, whose reply would hide the author again.
    model.setBlocked({});
    ASSERT_TRUE(overtaken.waitFinished());
    EXPECT_TRUE(model.blocked().empty());
}

// State such as the user or the hidden authors signals only when its value differs. Sign-in
// requests, toasts and refreshes are events, so each call signals, even when it repeats the one
// before.
TEST_F(AppModelTest, equalWritesStaySilentButRequestsAndToastsAlwaysSignal)
{
    AppModel model(environment());
    QSignalSpy user(&model, &AppModel::userChanged);
    QSignalSpy blocked(&model, &AppModel::blockedChanged);
    QSignalSpy author(&model, &AppModel::authorChanged);
    QSignalSpy signIn(&model, &AppModel::signInChanged);
    QSignalSpy toast(&model, &AppModel::toastChanged);

    const SessionUser someone{QStringLiteral("u1"), QStringLiteral("a@example.com"), std::nullopt, true};
    model.setUser(someone);
    model.setUser(someone);
    model.setUser(std::nullopt);
    model.setUser(std::nullopt);
    // Four writes, two changes: from none to someone and back to none.
    EXPECT_EQ(user.count(), 2);

    const std::vector<XBlockedAuthor> list{{mira, miraName, 5}};
    model.setBlocked(list);
    model.setBlocked(list);
    model.setBlocked({});
    EXPECT_EQ(blocked.count(), 2);

    model.setAuthor(std::nullopt);
    EXPECT_EQ(author.count(), 0);

    model.setSignIn(std::nullopt);
    model.setSignIn(std::nullopt);
    // Both calls pass nothing while nothing is set, and both are still announced.
    EXPECT_EQ(signIn.count(), 2);

    model.showToast(QStringLiteral("one"));
    model.showToast(QStringLiteral("two"));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, QStringLiteral("two"));
    EXPECT_FALSE(model.toast()->undo);
    EXPECT_EQ(toast.count(), 2);

    QSignalSpy version(&model, &AppModel::versionChanged);
    model.refresh();
    model.refresh();
    EXPECT_EQ(model.version(), 2);
    EXPECT_EQ(version.count(), 2);
}

// The articles a, b, c, d lose a and c once their author is hidden, which leaves b,d in the
// original order.
TEST_F(AppModelTest, visibleLeavesOutHiddenAuthorsAndKeepsTheOrder)
{
    AppModel model(environment());
    const std::vector<XArticle> articles
        = {article("a", mira), article("b", readerId), article("c", mira), article("d", QStringLiteral("x"))};
    auto ids = [](const std::vector<XArticle> &list) {
        QStringList out;
        for (const auto &a : list)
            out << a.id;
        return out.join(u',');
    };
    EXPECT_EQ(ids(model.visible(articles)), QStringLiteral("a,b,c,d"));
    model.setBlocked({{mira, miraName, 1}});
    EXPECT_EQ(ids(model.visible(articles)), QStringLiteral("b,d"));
    EXPECT_TRUE(model.isBlocked(mira));
    EXPECT_FALSE(model.isBlocked(readerId));
}

// Blocking needs an account, so the call becomes a sign-in request that carries the block as its
// continuation. signIn() then loads the account, runs the block and only then returns.
TEST_F(AppModelTest, blockWhileSignedOutAsksForSignInAndBlocksAfterIt)
{
    AppModel model(environment());
    await(model.start());
    // Drops the requests made by start(), so the log shows what block() itself sends.
    service().clearLog();

    await(model.block(mira, miraName));
    ASSERT_TRUE(model.signInRequest().has_value());
    EXPECT_EQ(model.signInRequest()->reason, L("x.block.signin"));
    EXPECT_TRUE(service().requests().empty()) << "nothing is sent before the sign-in";

    service().addToken(readerToken, readerId);
    await(model.signIn(readerToken, QStringLiteral("reader@pellar.example")));
    // Everything the request continued with happened before signIn returned.
    EXPECT_FALSE(model.signInRequest().has_value());
    EXPECT_EQ(model.user()->id, readerId);
    EXPECT_TRUE(model.isBlocked(mira));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, L("x.block.done", {{"name", miraName}}));
    EXPECT_TRUE(model.toast()->undo);
    EXPECT_EQ(requestsTo(QStringLiteral("PUT"), QStringLiteral("/notes/blocks/")).size(), 1u);
    // A sign-in given an address is remembered as an email sign-in together with that address; one
    // without an address is remembered as Apple.
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{LastSignIn::Method::Email, QStringLiteral("reader@pellar.example")}));
    EXPECT_EQ(TokenStore::read(environment()), readerToken);

    // The toast's undo shows the author again without a toast of its own.
    const auto blockToast = *model.toast();
    // Runs from a copy of the toast, so the undo function stays alive even if the model replaces
    // its toast meanwhile.
    await(blockToast.undo());
    EXPECT_FALSE(model.isBlocked(mira));
    // The same id means that no new toast was shown.
    EXPECT_EQ(model.toast()->id, blockToast.id);
    EXPECT_EQ(requestsTo(QStringLiteral("DELETE"), QStringLiteral("/notes/blocks/")).size(), 1u);
}

// What a continuation sees when it runs, and that signIn waits for it.
struct Seen {
    // These start with the values that would fail the test, so a continuation that never runs, or
    // runs too early, cannot pass by accident.
    bool ran = false;
    bool signedIn = false;
    bool requestCleared = false;
    bool stillRunning = true;
};

// The arguments are taken by value, so the coroutine keeps its own copies across the pause, even
// after the request that started it has been cleared. The pause makes a signIn() that does not
// wait visible: stillRunning would still be true when it returned.
QCoro::Task<void> observe(QPointer<AppModel> model, std::shared_ptr<Seen> seen)
{
    seen->ran = true;
    seen->signedIn = model && model->isSignedIn() && model->author().has_value();
    seen->requestCleared = model && !model->signInRequest().has_value();
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    seen->stillRunning = false;
}

// Setting a second request replaces the first, whose continuation must then never run. The latest
// one must see a signed-in user, a loaded author record and a request already cleared.
TEST_F(AppModelTest, signInRunsOnlyTheLatestRequestsContinuationAfterTheAccountLoaded)
{
    AppModel model(environment());
    auto older = std::make_shared<Seen>();
    auto latest = std::make_shared<Seen>();
    QPointer<AppModel> weak(&model);
    // The lambda is not a coroutine itself; it passes its captures on to observe(), so nothing
    // refers to the lambda once that is suspended.
    model.setSignIn(
        SignInRequest{QUuid::createUuid(), QStringLiteral("a"), [weak, older] { return observe(weak, older); }});
    model.setSignIn(
        SignInRequest{QUuid::createUuid(), QStringLiteral("b"), [weak, latest] { return observe(weak, latest); }});
    service().addToken(readerToken, readerId);
    await(model.signIn(readerToken, std::nullopt));
    EXPECT_FALSE(older->ran);
    ASSERT_TRUE(latest->ran);
    EXPECT_TRUE(latest->signedIn);
    EXPECT_TRUE(latest->requestCleared);
    EXPECT_FALSE(latest->stillRunning) << "signIn returned before its continuation ended";
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{LastSignIn::Method::Apple, {}}));
}

// Clearing the account must make a reload already under way worthless; otherwise its replies would
// restore the hidden authors and the author record of a reader who has left.
TEST_F(AppModelTest, aReloadOvertakenByASignOutBringsNothingBack)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    await(model.block(mira, miraName));
    ASSERT_FALSE(model.blocked().empty());
    // The reload's replies arrive after the reader has signed out.
    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/notes/*", "method": "GET", "kind": "delay",
                                      "ms": 400, "times": 2})"));
    PellarXTest::Running late(model.loadAccount());
    // Long enough for the requests to go out, yet well short of the 400 ms for which their replies
    // are held.
    QTest::qWait(100);
    // These three writes put the model in its signed-out state while the replies are still
    // pending.
    model.setUser(std::nullopt);
    model.setBlocked({});
    model.setAuthor(std::nullopt);
    ASSERT_TRUE(late.waitFinished());
    EXPECT_TRUE(model.blocked().empty());
    EXPECT_FALSE(model.author().has_value());
}

// Quiet leaves out only the message of success. When the request fails the author stays hidden, no
// change is signalled, and a new toast without an undo gives the reason.
TEST_F(AppModelTest, aQuietUnblockThatFailsStillShowsItsError)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    await(model.block(mira, miraName));
    ASSERT_TRUE(model.isBlocked(mira));
    // Copied now, because the failing undo replaces the toast that holds them.
    const auto undo = model.toast()->undo;
    const auto blockToastId = model.toast()->id;

    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/notes/blocks/*", "method": "DELETE",
                                      "kind": "status", "status": 500})"));
    // Attached after the block, so the signal the block sent is not counted.
    QSignalSpy blocked(&model, &AppModel::blockedChanged);
    await(undo());
    EXPECT_TRUE(model.isBlocked(mira));
    EXPECT_EQ(blocked.count(), 0);
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_NE(model.toast()->id, blockToastId);
    // The fault carries no error code of its own, so the code is made from the status: 500 becomes
    // HTTP_500.
    EXPECT_EQ(model.toast()->message, ErrorText::of(APIError(500, QStringLiteral("HTTP_500"))));
    EXPECT_FALSE(model.toast()->undo);
}

// Unlike an equal setBlocked(), an unblock that finds nothing to remove still signals once. The
// false asks for the toast that the undo leaves out.
TEST_F(AppModelTest, unblockOfAnAuthorNotHiddenStillSignalsAndTells)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    QSignalSpy blocked(&model, &AppModel::blockedChanged);
    await(model.unblock(mira, miraName, false));
    EXPECT_EQ(blocked.count(), 1);
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, L("pellarx.me.blocked.undone", {{"name", miraName}}));
}

// The author is hidden only once the service has accepted it, so a refused request leaves nothing
// to take back and the toast offers no undo.
TEST_F(AppModelTest, aFailedBlockShowsTheErrorAndChangesNothing)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    service().setFault(
        QByteArray(R"({"path": "/v1/apps/pellar/notes/blocks/*", "method": "PUT", "kind": "status", "status": 503})"));
    await(model.block(mira, miraName));
    EXPECT_FALSE(model.isBlocked(mira));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, ErrorText::of(APIError(503, QStringLiteral("HTTP_503"))));
    EXPECT_FALSE(model.toast()->undo);
}

// A refusal by the service is final for the token, so signIn() removes it again and passes the
// error to its caller.
TEST_F(AppModelTest, signInWithATokenWithoutSessionFailsAndForgetsIt)
{
    AppModel model(environment());
    // Caught by hand instead of with EXPECT_THROW, because the status and the code of the error
    // are checked as well.
    try {
        await(model.signIn(QStringLiteral("not-a-token"), std::nullopt));
        ADD_FAILURE() << "the sign-in succeeded";
    } catch (const APIError &error) {
        EXPECT_EQ(error.status(), 401);
        EXPECT_EQ(error.code(), QStringLiteral("AUTH_SESSION_REQUIRED"));
    }
    EXPECT_FALSE(TokenStore::read(environment()).has_value());
    EXPECT_FALSE(model.isSignedIn());
}

// A 502 does not judge the token, so it stays stored for a later start, although signIn() throws
// and nobody is signed in. Here the token can only have been stored by signIn() itself, since the
// test never writes it.
TEST_F(AppModelTest, signInThatCannotReachTheServiceKeepsTheToken)
{
    AppModel model(environment());
    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/auth/session", "kind": "status", "status": 502})"));
    EXPECT_THROW(await(model.signIn(readerToken, std::nullopt)), APIError);
    EXPECT_EQ(TokenStore::read(environment()), readerToken);
    EXPECT_FALSE(model.isSignedIn());
}

// When a reload learns that the session is gone, the user, the hidden authors, the author record
// and the token all go. The started state, the version and an open sign-in request belong to the
// window and not to the account, so they stay.
TEST_F(AppModelTest, anExpiredSessionClearsTheAccountSaysSoAndNothingElse)
{
    signInStored();
    AppModel model(environment());
    await(model.start());
    await(model.block(mira, miraName));
    model.refresh();
    ASSERT_TRUE(model.author().has_value());
    ASSERT_FALSE(model.blocked().empty());
    // Its continuation is empty; the request only has to be there so that the test can see it
    // survive.
    model.setSignIn(SignInRequest{QUuid::createUuid(), QStringLiteral("why"), {}});
    const auto toastId = model.toast()->id;

    // The service forgets the token, as when the session ends elsewhere.
    service().reset();
    // Attached after the sign-in, so the count of one is the sign-out alone.
    QSignalSpy user(&model, &AppModel::userChanged);
    await(model.loadAccount());
    EXPECT_FALSE(model.isSignedIn());
    EXPECT_TRUE(model.blocked().empty());
    EXPECT_FALSE(model.author().has_value());
    EXPECT_FALSE(TokenStore::read(environment()).has_value());
    EXPECT_EQ(user.count(), 1);
    EXPECT_TRUE(model.started());
    // Still the 1 from the single refresh() above: losing the session does not trigger another.
    EXPECT_EQ(model.version(), 1);
    EXPECT_TRUE(model.signInRequest().has_value());
    // Calls that need no sign-in carry on without the token, so the toast is
    // where the reader learns of it.
    EXPECT_NE(model.toast()->id, toastId);
    EXPECT_EQ(model.toast()->message, L("error.session"));
}

// A notice needs a readable answer with a version newer than the running one and an address to
// fetch it from. In the other cases the model stays silent, with neither a value nor a signal.
TEST_F(AppModelTest, theUpdateNoticeAppearsOnlyForANewerRelease)
{
    struct Case {
        const char *what;
        QByteArray data; // the release the service answers; empty: its own
        bool shown;
    };
    // Built from the running version, so the case still holds when the version number moves on.
    const QByteArray same = QByteArray(R"({"version": ")") + Distribution::currentVersion().toUtf8()
        + QByteArray(R"(", "url": "https://pellar.example/d"})");
    const std::vector<Case> cases = {
        {"the service's newer release", {}, true},
        {"the running version", same, false},
        {"an older one", R"({"version": "0.0.1", "url": "https://pellar.example/d"})", false},
        {"a release without url", R"({"version": "99.0"})", false},
        {"no envelope", R"({"version": "99.0", "url": "https://pellar.example/d"})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service().reset();
        if (!c.data.isEmpty()) {
            // The release must sit inside a data object. The case without one sends the same
            // fields bare, and string_view makes the comparison go by the text of the label and
            // not by its pointer.
            const QByteArray body = c.what == std::string_view("no envelope") ? c.data : "{\"data\": " + c.data + "}";
            // A fault with status 200 serves as a canned reply: the service answers normally, but
            // with this body.
            QJsonObject fault{{QStringLiteral("path"), QStringLiteral("/v1/apps/pellar/notes/mac/pellarx")},
                              {QStringLiteral("kind"), QStringLiteral("status")},
                              {QStringLiteral("status"), 200},
                              {QStringLiteral("content_type"), QStringLiteral("application/json")},
                              {QStringLiteral("body"), QString::fromUtf8(body)}};
            service().setFault(fault);
        }
        AppModel model(environment());
        QSignalSpy update(&model, &AppModel::updateChanged);
        await(model.checkForUpdate());
        EXPECT_EQ(model.update().has_value(), c.shown);
        EXPECT_EQ(update.count(), c.shown ? 1 : 0);
    }
    // A failing check leaves an earlier notice alone.
    service().reset();
    AppModel model(environment());
    await(model.checkForUpdate());
    // From here on the release path answers 500. The second check must leave the version and
    // address found by the first in place.
    service().setFault(QByteArray(R"({"path": "/v1/apps/pellar/notes/mac/pellarx", "kind": "status", "status": 500})"));
    await(model.checkForUpdate());
    ASSERT_TRUE(model.update().has_value());
    EXPECT_EQ(model.update()->url, QUrl(QStringLiteral("https://pellar.example/download/pellarx")));
}

} // namespace
