/*
 * Tests the browser sign-in in two layers. The first calls static functions directly and covers
 * the proof pair, the start address, the reading of the callback and the rule for where the page
 * may go. The second starts signInWithApple on a model, finds the window this opens, acts on its
 * live page and reads the outcome from Running, as a session or as a stored exception. The
 * service's request log then tells whether a code was exchanged: once after a success, not at all
 * after a cancellation.
 */
#include "support/ModelTestSupport.h"
#include "support/SignInWindowSupport.h"

#include <PellarX/browsersignin/AuthorizationError.h>
#include <PellarX/browsersignin/BrowserSignIn.h>
#include <PellarX/browsersignin/SignInPage.h>
#include <PellarX/browsersignin/SignInWindow.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/LastSignIn.h>

#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/CancellationError.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QLabel>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebEngineView>

#include <functional>

using namespace PellarX;
using namespace PellarKit;
using PellarXTest::ModelTest;
using PellarXTest::Running;

namespace {

// Accepts letters, digits, '-' and '_', the base64url alphabet. It rejects '+' and '/' of plain
// base64 and the padding '='. An empty text passes, which is why callers check the length as well.
bool isBase64url(const QString &text)
{
    for (const QChar c : text) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

TEST(BrowserSignInProof, theChallengeIsTheS256TransformOfTheVerifier)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(BrowserSignIn::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const QString a = BrowserSignIn::makeVerifier();
    const QString b = BrowserSignIn::makeVerifier();
    // Each sign-in needs a verifier of its own, so two calls must not give the same one.
    EXPECT_NE(a, b);
    for (const auto &verifier : {a, b}) {
        // 43 characters is what 32 bytes take in unpadded base64url: 256 bits at 6 per character
        // make 42.7, rounded up. It is also the shortest verifier the standard allows.
        EXPECT_EQ(verifier.size(), 43);
        EXPECT_TRUE(isBase64url(verifier)) << verifier.toStdString();
        // A SHA-256 digest is 32 bytes too, so the challenge has the same length. Padding would
        // make it 44.
        EXPECT_EQ(BrowserSignIn::challenge(verifier).size(), 43);
        EXPECT_TRUE(isBase64url(BrowserSignIn::challenge(verifier)));
    }
}

TEST(BrowserSignInProof, theStartAddressCarriesOnlyTheChallenge)
{
    // The bases end without a slash, with one, and with a path of their own. Joining must neither
    // double the slash nor lose it.
    for (const char *base : {"http://127.0.0.1:8080", "https://api.example/", "https://api.example/base/"}) {
        const ServerEnvironment environment(QStringLiteral("Local"), QUrl(QString::fromUtf8(base)),
                                            QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
        APIClient client(environment, APIClient::cookielessSession(), [] { return std::optional<QString>(); });
        const QUrl url = BrowserSignIn::startUrl(client, QStringLiteral("apple"), QStringLiteral("abc-_"));
        EXPECT_TRUE(url.path().endsWith(QStringLiteral("/v1/apps/pellar/auth/app-sign-in/apple/start"))) << base;
        EXPECT_FALSE(url.path().contains(QStringLiteral("//"))) << url.toString().toStdString();
        // The whole query is compared, so anything sent besides the challenge, the verifier above
        // all, would fail here.
        EXPECT_EQ(url.query(), QStringLiteral("code_challenge=abc-_"));
        // A provider word cannot reach another path.
        const QUrl odd = BrowserSignIn::startUrl(client, QStringLiteral("../x?y"), QStringLiteral("c"));
        // The slash must arrive as %2F and the question mark as %3F, which keeps the word inside
        // one path segment. The path is read fully encoded because QUrl::path() decodes it by
        // default and would hide the difference.
        EXPECT_TRUE(odd.path(QUrl::FullyEncoded).endsWith(QStringLiteral("/app-sign-in/..%2Fx%3Fy/start")))
            << odd.toString().toStdString();
        // Dots are left as they are by percent-encoding, so \"..\" could still climb a level when
        // the path is resolved. It is refused instead.
        EXPECT_THROW(BrowserSignIn::startUrl(client, QStringLiteral(".."), QStringLiteral("c")), AuthorizationError);
    }
}

TEST(BrowserSignInProof, theCallbackGivesTheCodeOrTheFailure)
{
    enum class End { Code, Cancelled, Failed };
    struct Case {
        const char *callback;
        End end;
        const char *code;
    };
    // An error parameter outweighs a code, whatever their order: error=x&code=abc fails. The value
    // user_cancelled_authorize counts as a cancellation and the other error values, the empty one
    // included, as failures. Without an error, the code must have a value, and it is
    // percent-decoded, so a%2Bb gives a+b.
    for (const auto &c : {
             Case{"com.tolvane.pellar://sign-in?code=abc", End::Code, "abc"},
             Case{"com.tolvane.pellar://sign-in?error=x&code=abc", End::Failed, ""},
             Case{"com.tolvane.pellar://sign-in?code=abc&error=user_cancelled_authorize", End::Cancelled, ""},
             Case{"com.tolvane.pellar://sign-in?code=&error=user_cancelled_authorize", End::Cancelled, ""},
             Case{"com.tolvane.pellar://sign-in?code&error=user_cancelled_authorize", End::Cancelled, ""},
             Case{"com.tolvane.pellar://sign-in?code", End::Failed, ""},
             Case{"com.tolvane.pellar://sign-in?code=", End::Failed, ""},
             Case{"com.tolvane.pellar://sign-in?code=a%2Bb", End::Code, "a+b"},
             Case{"com.tolvane.pellar://sign-in?error=user_cancelled_authorize", End::Cancelled, ""},
             Case{"com.tolvane.pellar://sign-in?error=access_denied", End::Failed, ""},
             Case{"com.tolvane.pellar://sign-in?error=", End::Failed, ""},
             Case{"com.tolvane.pellar://sign-in", End::Failed, ""},
         }) {
        const QUrl url(QString::fromUtf8(c.callback));
        switch (c.end) {
        case End::Code: {
            const auto [code, verifier] = BrowserSignIn::readCallback(url, QStringLiteral("v"));
            EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.callback;
            // The verifier comes back unchanged beside the code, since the exchange needs the two
            // together.
            EXPECT_EQ(verifier, QStringLiteral("v"));
            break;
        }
        case End::Cancelled:
            EXPECT_THROW(BrowserSignIn::readCallback(url, QStringLiteral("v")), CancellationError) << c.callback;
            break;
        case End::Failed:
            EXPECT_THROW(BrowserSignIn::readCallback(url, QStringLiteral("v")), AuthorizationError) << c.callback;
            break;
        }
    }
}

TEST(BrowserSignInProof, thePageGoesOnlyToTheWebAndTheCallback)
{
    EXPECT_TRUE(SignInPage::mayNavigate(QUrl(QStringLiteral("https://appleid.example/auth")), true));
    EXPECT_TRUE(SignInPage::mayNavigate(QUrl(QStringLiteral("com.tolvane.pellar://sign-in?code=1")), true));
    // The same address as above, refused because of the second argument alone.
    // onlyThePageGoingToTheCallbackEndsTheSignIn shows the matching behaviour in a live page,
    // where a frame pointed at the callback ends nothing.
    EXPECT_FALSE(SignInPage::mayNavigate(QUrl(QStringLiteral("com.tolvane.pellar://sign-in?code=1")), false));
    // These schemes are refused even with the argument that lets the callback through.
    for (const char *other :
         {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "kyv-resource://render/"})
        EXPECT_FALSE(SignInPage::mayNavigate(QUrl(QString::fromUtf8(other)), true)) << other;
}

// Shared steps for tests that drive a real sign-in window. A test starts the sign-in first, as
// that is what opens the window openWindow looks for.
class BrowserSignInFlow : public ModelTest {
protected:
    static SignInWindow *openWindow() { return PellarXTest::SignInWindowSupport::openWindow(); }

    // Waits for the start page, then presses one of its buttons.
    static void press(SignInWindow *window, const QString &button)
    {
        // A failed ASSERT leaves this helper but not the test that called it. The test goes on and
        // then fails at its own wait for the sign-in to finish.
        ASSERT_TRUE(PellarXTest::SignInWindowSupport::waitForButton(window, button));
        saveShot(window, button);
        PellarXTest::SignInWindowSupport::click(window, button);
    }

    // Under a display, the window as the reader sees it, for a look.
    static void saveShot(QWidget *window, const QString &name)
    {
        // With the variable unset, the helper returns before the half-second wait, so ordinary
        // runs are not slowed down.
        const QString folder = qEnvironmentVariable("PELLARX_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(500);
        QDir().mkpath(folder);
        // The button's name becomes part of the file name, so pressing \"continue\" writes
        // sign-in-continue.png.
        window->grab().save(folder + QStringLiteral("/sign-in-") + name + QStringLiteral(".png"));
    }
};

TEST_F(BrowserSignInFlow, theStartPageLeadsToASignedInSession)
{
    AppModel model(environment());
    // The model is declared before the running sign-in, so it is destroyed after it and outlives
    // the work that uses it.
    Running signIn(model.signInWithApple());
    SignInWindow *window = openWindow();
    ASSERT_NE(window, nullptr);
    // The label shows the host alone, without scheme or port, so the reader can see whose page is
    // open.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("signInHost"))->text(), QStringLiteral("127.0.0.1"));
    press(window, QStringLiteral("continue"));
    ASSERT_TRUE(signIn.waitFinished());
    // Rethrown so that the exception's own text appears in the test's output instead of a bare
    // failed condition.
    if (signIn.failure()) {
        try {
            std::rethrow_exception(signIn.failure());
        } catch (const std::exception &error) {
            FAIL() << "the sign-in failed: " << error.what();
        }
    }
    ASSERT_TRUE(model.isSignedIn());
    EXPECT_TRUE(model.user()->id.startsWith(QStringLiteral("browser-user-")));
    EXPECT_TRUE(TokenStore::read(environment()).has_value());
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{LastSignIn::Method::Apple, {}}));
    // The exchange sent the verifier the service checked against the challenge.
    const auto exchanges = requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/app-sign-in/token"));
    // Exactly one exchange: a callback handled twice would send the code a second time.
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_TRUE(exchanges[0].body.contains("\"code_verifier\""));
    EXPECT_TRUE(QTest::qWaitFor([] {
        // topLevelWidgets also lists hidden windows, so this waits until the sign-in window is
        // destroyed, not merely closed. Deletion may need further turns of the event loop.
        for (auto *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<SignInWindow *>(widget))
                return false;
        }
        return true;
    }));
}

// The three ways out must look the same to the caller: a CancellationError, no session and no
// exchange request.
TEST_F(BrowserSignInFlow, cancellingOnThePageOrClosingTheWindowIsACancellation)
{
    const std::vector<std::pair<const char *, std::function<void(SignInWindow *)>>> endings = {
        {"the page's cancel button", [](SignInWindow *window) { press(window, QStringLiteral("cancel")); }},
        {"the window's cancel button",
         [](SignInWindow *window) {
             window->findChild<QWidget *>(QStringLiteral("signInCancel"))->setFocus(),
                 qobject_cast<QAbstractButton *>(window->findChild<QWidget *>(QStringLiteral("signInCancel")))->click();
         }},
        {"closing the window", [](SignInWindow *window) { window->close(); }},
    };
    // Each round has its own model and sign-in, while the service's request log is shared, so a
    // stray exchange in one round would also show in the next.
    for (const auto &[what, end] : endings) {
        SCOPED_TRACE(what);
        AppModel model(environment());
        Running signIn(model.signInWithApple());
        SignInWindow *window = openWindow();
        ASSERT_NE(window, nullptr);
        end(window);
        ASSERT_TRUE(signIn.waitFinished());
        ASSERT_TRUE(signIn.failure());
        EXPECT_THROW(std::rethrow_exception(signIn.failure()), CancellationError);
        EXPECT_FALSE(model.isSignedIn());
        EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/app-sign-in/token")).empty());
        // Lets the closed window finish going away before the next round looks for a new one.
        QTest::qWait(50);
    }
}

// A page in the sign-in window that points an image, a script and a frame
// at the callback address does not end the sign-in; the page going there
// itself does.
TEST_F(BrowserSignInFlow, onlyThePageGoingToTheCallbackEndsTheSignIn)
{
    // The image's handlers add the Cancel link once its load has ended, whether it failed or not.
    // The link is therefore both the sign that the image has been tried and the means to finish
    // the test.
    const QString page = QStringLiteral(R"html(<!doctype html><html><body>
<script>function tried() { const a = document.createElement('a'); a.id = 'cancel';
a.href = 'com.tolvane.pellar://sign-in?error=user_cancelled_authorize'; a.textContent = 'Cancel';
document.body.appendChild(a); }</script>
<iframe src="com.tolvane.pellar://sign-in?code=from-a-frame"></iframe>
<script src="com.tolvane.pellar://sign-in?code=from-a-script"></script>
<img src="com.tolvane.pellar://sign-in?code=from-an-image" onerror="tried()" onload="tried()">
</body></html>)html");
    // Replaces the service's start page with the one above, sent as an ordinary HTML answer with
    // status 200.
    service().setFault(QJsonObject{{"path", QStringLiteral("/v1/apps/pellar/auth/app-sign-in/apple/start")},
                                   {"kind", "status"},
                                   {"status", 200},
                                   {"body", page},
                                   {"content_type", "text/html; charset=utf-8"}});
    AppModel model(environment());
    Running signIn(model.signInWithApple());
    // Both pointers clear themselves if the sign-in ends early and takes the window with it, so
    // the checks below never touch a deleted object.
    QPointer<SignInWindow> window = openWindow();
    ASSERT_TRUE(window);
    QPointer<QWebEnginePage> shown = window->view()->page();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A page that is gone ends the wait at once instead of being asked to run a script,
            // and the next check then reports why.
            return !shown
                || PellarXTest::evaluate(*shown, QStringLiteral("!!document.getElementById('cancel')")).toBool();
        },
        20000));
    ASSERT_TRUE(window && !signIn.finished()) << "a load of the callback address ended the sign-in";
    // This click sends the page itself to the callback. Its address carries
    // user_cancelled_authorize, so the ending is a cancellation.
    PellarXTest::SignInWindowSupport::click(window, QStringLiteral("cancel"));
    ASSERT_TRUE(signIn.waitFinished());
    ASSERT_TRUE(signIn.failure());
    EXPECT_THROW(std::rethrow_exception(signIn.failure()), CancellationError);
    // None of the codes offered by the frame, the script or the image may have reached the
    // exchange.
    EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/app-sign-in/token")).empty());
}

} // namespace
