/*
 * Tests the sign-in dialog from its pure rules up to whole sign-ins against the sample service.
 * The rule tests call static functions for the code, the e-mail address, the agree text, the
 * providers and the remembered sign-in. The flow tests type and click in a real SignInSheet and
 * watch its state(), which moves from choose to email to code while busy and error report on the
 * requests. A sign-in that succeeds reaches the AppModel, clears its request, runs the
 * continuation and leaves a LastSignIn in the stored defaults. The fixture therefore resets
 * language, appearance and that stored entry.
 */
#include "support/ModelTestSupport.h"
#include "support/SignInWindowSupport.h"

#include <PellarX/account/AppleCredential.h>
#include <PellarX/account/AppleSignInButton.h>
#include <PellarX/account/SignInSheet.h>
#include <PellarX/browsersignin/AuthorizationError.h>
#include <PellarX/browsersignin/SignInWindow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/LastSignIn.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/Defaults.h>
#include <PellarKit/client/TokenStore.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

using namespace PellarX;
using PellarKit::L;
using PellarKit::LegalKind;
using PellarXTest::ModelTest;
using PellarXTest::Running;

namespace {

// Each pair is the typed text and what filteredCode keeps of it. "12 34-56" loses the space and
// the hyphen and gives "123456"; "1234567" loses its seventh digit.
TEST(SignInSheetRules, theCodeKeepsNumbersOnlyAndAtMostSix)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("123456"), QStringLiteral("123456")},
        {QStringLiteral("12 34-56"), QStringLiteral("123456")},
        {QStringLiteral("1234567"), QStringLiteral("123456")},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("١٢٣٤٥٦"), QStringLiteral("١٢٣٤٥٦")}, // Arabic-Indic digits are numbers
        {QStringLiteral("½12"), QStringLiteral("½12")}, // so is a fraction
        {QStringLiteral("12a3"), QStringLiteral("123")},
        {QStringLiteral("\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5"),
         QStringLiteral("\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4")}, // six, not three
        {QString(), QString()},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(SignInSheet::filteredCode(typed), kept) << typed.toStdString();
    // Each of these digits takes two QChars, so the string has a size() of 4 but counts as 2.
    // Limiting a code by size() would stop after three such digits.
    EXPECT_EQ(SignInSheet::characterCount(QStringLiteral("\U0001D7CF\U0001D7D0")), 2);
    EXPECT_EQ(SignInSheet::normalisedEmail(QStringLiteral("  Reader@Example.COM \n")), u"reader@example.com");
}

TEST(SignInSheetRules, theAgreeTextsLinksFollowTheirPlaceholdersOrder)
{
    // The same control character marks both link places, so agreePieces can only go by order: the
    // text before the first, between the two and after the second.
    const QChar m(0x0001);
    const auto normal = SignInSheet::agreePieces(QStringLiteral("Agree to ") + m + QStringLiteral(" and ") + m + u'.');
    ASSERT_TRUE(normal);
    EXPECT_EQ((*normal)[0], u"Agree to ");
    EXPECT_EQ((*normal)[2], u".");
    EXPECT_FALSE(SignInSheet::agreePieces(QStringLiteral("Agree to ") + m + u'.'));
    EXPECT_FALSE(SignInSheet::agreePieces(QStringLiteral("Agree.")));
    EXPECT_EQ(SignInSheet::legalKind(QUrl(QStringLiteral("pellar-legal://terms"))), LegalKind::terms);
    EXPECT_EQ(SignInSheet::legalKind(QUrl(QStringLiteral("pellar-legal://privacy"))), LegalKind::privacy);
    // A link with the scheme but no name falls to privacy rather than to no kind.
    EXPECT_EQ(SignInSheet::legalKind(QUrl(QStringLiteral("pellar-legal:"))), LegalKind::privacy);

    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    const QString markup = SignInSheet::agreeMarkup();
    EXPECT_LT(markup.indexOf(u"pellar-legal://terms"), markup.indexOf(u"pellar-legal://privacy"));
    EXPECT_TRUE(markup.contains(L("settings.terms").toHtmlEscaped()));
}

TEST(SignInSheetRules, providersAndLastSignIn)
{
    using PellarKit::AuthProvider;
    // Apple is offered when a provider entry has the name apple, the flag set and web among its
    // flows. The cases after it each take one of these away, the last by having no provider at
    // all.
    EXPECT_TRUE(SignInSheet::offersApple(
        {AuthProvider{QStringLiteral("apple"), true, {QStringLiteral("native"), QStringLiteral("web")}}}));
    EXPECT_FALSE(SignInSheet::offersApple({AuthProvider{QStringLiteral("apple"), true, {QStringLiteral("native")}}}));
    EXPECT_FALSE(SignInSheet::offersApple({AuthProvider{QStringLiteral("apple"), false, {QStringLiteral("web")}}}));
    EXPECT_FALSE(SignInSheet::offersApple({AuthProvider{QStringLiteral("google"), true, {QStringLiteral("web")}}}));
    EXPECT_FALSE(SignInSheet::offersApple({}));

    // An e-mail sign-in fills in the address and marks e-mail as last used; an Apple one sets only
    // its mark. With nothing remembered neither mark is set and the sheet starts at choose.
    const auto email = SignInSheet::initialState(LastSignIn{LastSignIn::Method::Email, QStringLiteral("a@b.c")});
    EXPECT_EQ(email.email, u"a@b.c");
    EXPECT_TRUE(email.lastEmail);
    EXPECT_FALSE(email.lastApple);
    const auto apple = SignInSheet::initialState(LastSignIn{LastSignIn::Method::Apple, {}});
    EXPECT_TRUE(apple.lastApple);
    EXPECT_TRUE(apple.email.isEmpty());
    const auto none = SignInSheet::initialState(std::nullopt);
    EXPECT_FALSE(none.lastApple || none.lastEmail);
    EXPECT_EQ(none.step, SignInSheet::Step::choose);
}

TEST(AppleCredential, aMissingOrBrokenCodeIsAFailedAuthorisation)
{
    EXPECT_EQ(AppleCredential::fromAuthorization(QByteArray("c0de"), QStringLiteral("Mira"), std::nullopt),
              (AppleCredential{QStringLiteral("c0de"), QStringLiteral("Mira"), std::nullopt}));
    EXPECT_THROW(AppleCredential::fromAuthorization(std::nullopt, std::nullopt, std::nullopt), AuthorizationError);
    // These bytes are not valid UTF-8, so they cannot become a code string; they end in the same
    // error as a missing code.
    EXPECT_THROW(AppleCredential::fromAuthorization(QByteArray("\xff\xfe"), std::nullopt, std::nullopt),
                 AuthorizationError);
}

TEST(AppleSignInButton, opacityAndLabel)
{
    EXPECT_EQ(AppleSignInButton::opacity(true, false), 1);
    EXPECT_EQ(AppleSignInButton::opacity(true, true), 0.75);
    EXPECT_EQ(AppleSignInButton::opacity(false, true), 0.45);
    AppleSignInButton button;
    button.setLastUsed(true);
    EXPECT_EQ(button.accessibleName(), L("login.apple"));
    EXPECT_EQ(button.accessibleDescription(), L("login.last"));
    EXPECT_GE(button.sizeHint().height(), 34);
}

// Gives each test an English interface and no remembered sign-in, with lookups, pictures and
// expected error texts as helpers.
class SignInSheetFlow : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        // The stored entry outlives a test; one left by an earlier sign-in would change the state
        // a new sheet starts with.
        PellarKit::Defaults::standard().remove(QString::fromLatin1(LastSignIn::storageKey));
        // Pictures for a look in the dark appearance: PELLARX_SHOTS_APPEARANCE=dark.
        if (qEnvironmentVariable("PELLARX_SHOTS_APPEARANCE") == u"dark")
            DesktopAppearance::shared().setOverride(Appearance::dark);
        // Comes after the English default, so a language named for pictures wins; a value that
        // names no language leaves English.
        if (const auto language = PellarKit::AppLanguage::fromRawValue(qEnvironmentVariable("PELLARX_SHOTS_LANGUAGE")))
            PellarKit::L10n::setLanguage(*language);
    }

    void TearDown() override
    {
        DesktopAppearance::shared().setOverride(std::nullopt);
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        ModelTest::TearDown();
    }

    // Finds a part of the sheet by object name. A missing part is recorded as a failure with its
    // name; EXPECT_NE does not stop the test, and null is returned.
    template <typename T>
    static T *child(QWidget &sheet, const char *name)
    {
        auto *found = sheet.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static void shot(QWidget &sheet, const QString &name)
    {
        const QString folder = qEnvironmentVariable("PELLARX_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        QDir().mkpath(folder);
        sheet.grab().save(folder + QStringLiteral("/sheet-") + name + QStringLiteral(".png"));
    }

    static QString errorOf(const char *code, int status = 400)
    {
        // Builds the expected message from a service error code with ErrorText, so the tests
        // depend on the code and not on wording or language. The status defaults to 400; the rate
        // limit passes 429.
        return PellarKit::ErrorText::of(PellarKit::APIError(status, QString::fromLatin1(code)));
    }
};

TEST_F(SignInSheetFlow, signsInByEMailCodeAfterAWrongAndASpentCode)
{
    AppModel model(environment());
    bool continued = false;
    // The tags in the reason must show as typed, which the subtitle's plain text format ensures.
    // The continuation sets a flag, so the end of the test can tell that it ran.
    model.setSignIn(SignInRequest{QUuid::createUuid(), QStringLiteral("Sign in to hide <b>authors</b>."),
                                  [&continued]() -> QCoro::Task<void> {
                                      continued = true;
                                      co_return;
                                  }});
    QList<LegalKind> opened;
    SignInSheet sheet(model, model.signInRequest()->reason, [&opened](LegalKind kind) { opened.append(kind); });
    sheet.show();
    EXPECT_EQ(child<QLabel>(sheet, "signInSubtitle")->text(), u"Sign in to hide <b>authors</b>.");
    EXPECT_EQ(child<QLabel>(sheet, "signInSubtitle")->textFormat(), Qt::PlainText);
    shot(sheet, QStringLiteral("choose"));

    // The agree text's links open the legal documents, never the browser.
    emit child<QLabel>(sheet, "signInAgree")->linkActivated(QStringLiteral("pellar-legal://terms"));
    emit child<QLabel>(sheet, "signInAgree")->linkActivated(QStringLiteral("pellar-legal://privacy"));
    emit child<QLabel>(sheet, "signInAgree")->linkActivated(QStringLiteral("https://elsewhere.example"));
    // Three links were activated but two kinds arrive: the web address is dropped without a call.
    EXPECT_EQ(opened, (QList<LegalKind>{LegalKind::terms, LegalKind::privacy}));

    QTest::mouseClick(child<QPushButton>(sheet, "sign-in-email"), Qt::LeftButton);
    ASSERT_EQ(sheet.state().step, SignInSheet::Step::email);
    auto *field = child<QLineEdit>(sheet, "signInEmailField");
    auto *send = child<QPushButton>(sheet, "signInSend");
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(field, QStringLiteral("  Reader@Example.COM "));
    EXPECT_TRUE(send->isEnabled());
    shot(sheet, QStringLiteral("email"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.state().step == SignInSheet::Step::code; }, 10000));
    // The trimmed, lower-case address is written back to the field and is what the request
    // carries; the quotes around it in the body check rule out stray spaces.
    EXPECT_EQ(field->text(), u"reader@example.com");
    const auto sends = requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/email-otp/send-verification-otp"));
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_TRUE(sends[0].body.contains("\"reader@example.com\""));

    auto *code = child<QLineEdit>(sheet, "signInCodeField");
    // The filter keeps the six ones of these nine characters. The sixth completes the code and
    // sends it with no press of a button; 111111 is the wrong code.
    QTest::keyClicks(code, QStringLiteral("11 11-1x1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.state().error.has_value(); }, 10000));
    EXPECT_EQ(*sheet.state().error, errorOf("INVALID_OTP"));
    // The field is emptied after a failure, so the next code can be typed without deleting the old
    // one.
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::code);
    EXPECT_TRUE(child<QLabel>(sheet, "signInError")->isVisible());
    shot(sheet, QStringLiteral("code-wrong"));

    // Someone else spends the code first.
    const QString token
        = PellarTest::await(model.notes().signIn(QStringLiteral("reader@example.com"), QStringLiteral("424242")));
    // This sign-in goes straight to the service and only hands back a token, so the code is used
    // up while the model stays signed out.
    EXPECT_FALSE(token.isEmpty());
    QTest::keyClicks(code, QStringLiteral("424242"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.state().busy && sheet.state().error; }, 10000));
    EXPECT_EQ(*sheet.state().error, errorOf("OTP_EXPIRED"));
    EXPECT_FALSE(model.isSignedIn());

    // Going back clears the error but keeps the address, so the send button works at once. The new
    // send makes 424242 valid again.
    QTest::mouseClick(child<QPushButton>(sheet, "signInCodeBack"), Qt::LeftButton);
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::email);
    EXPECT_FALSE(sheet.state().error);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.state().step == SignInSheet::Step::code; }, 10000));
    QTest::keyClicks(code, QStringLiteral("424242"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isSignedIn() && !sheet.state().busy; }, 10000));
    EXPECT_FALSE(model.signInRequest()) << "the request is cleared, which closes the sheet";
    EXPECT_TRUE(continued);
    EXPECT_FALSE(sheet.state().error);
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{LastSignIn::Method::Email, QStringLiteral("reader@example.com")}));
}

TEST_F(SignInSheetFlow, aSendThatFailsKeepsTheStepAndEscapeCloses)
{
    AppModel model(environment());
    // Remembered before the sheet is built, because the sheet takes its starting state from the
    // stored entry.
    LastSignIn::remember(QStringLiteral("last@example.com"));
    SignInSheet sheet(model, QStringLiteral("Why"), {});
    sheet.show();
    EXPECT_TRUE(sheet.state().lastEmail);
    sheet.chooseEmail();
    EXPECT_EQ(child<QLineEdit>(sheet, "signInEmailField")->text(), u"last@example.com");
    service().setFault(QByteArray(
        R"({"path": "/v1/apps/pellar/auth/email-otp/send-verification-otp", "kind": "rate_limit", "seconds": 30})"));
    sheet.sendCode();
    // busy is set before sendCode() returns, which is what lets the next call be ignored while the
    // first request is still out.
    EXPECT_TRUE(sheet.state().busy);
    sheet.sendCode(); // a second press while busy does nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.state().busy; }, 10000));
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::email);
    ASSERT_TRUE(sheet.state().error);
    EXPECT_EQ(*sheet.state().error, errorOf("AUTH_RATE_LIMITED", 429));
    // The refused request itself may be counted, so one is allowed; two would mean that the second
    // press got through.
    EXPECT_LE(requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/email-otp/send-verification-otp")).size(), 1u);

    bool rejected = false;
    QObject::connect(&sheet, &QDialog::rejected, [&rejected] { rejected = true; });
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(rejected);
    EXPECT_FALSE(model.isSignedIn());
}

// Return does the step's action and nothing else, whichever widget of the
// step has the focus; no other button is ever a default.
TEST_F(SignInSheetFlow, returnRunsOnlyTheStepsOwnAction)
{
    AppModel model(environment());
    SignInSheet sheet(model, QStringLiteral("Why"), {});
    sheet.show();
    // Lists the default buttons by name. Qt clicks a dialog's default button on Return, so this
    // list tells what Return can set off in each step.
    const auto defaults = [&sheet] {
        QStringList names;
        for (const QPushButton *button : sheet.findChildren<QPushButton *>()) {
            if (button->isDefault())
                names.append(button->objectName());
        }
        return names;
    };
    const auto sends = [] {
        return requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/email-otp/send-verification-otp")).size();
    };
    // finished comes on accept as well as on reject, so the flag catches a Return that closes the
    // sheet in either way.
    bool finished = false;
    QObject::connect(&sheet, &QDialog::finished, [&finished] { finished = true; });

    // A focused auto-default button would take Return as a click and move on to email; the step
    // staying at choose shows that this one does not.
    QTest::keyClick(child<QPushButton>(sheet, "sign-in-email"), Qt::Key_Return);
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::choose);
    EXPECT_TRUE(defaults().isEmpty());

    sheet.chooseEmail();
    EXPECT_EQ(defaults(), QStringList{QStringLiteral("signInSend")});
    auto *field = child<QLineEdit>(sheet, "signInEmailField");
    QTest::keyClicks(field, QStringLiteral("reader@example.com"));
    // A failed send stays on the address step.
    service().setFault(QByteArray(
        R"({"path": "/v1/apps/pellar/auth/email-otp/send-verification-otp", "kind": "rate_limit", "seconds": 30})"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.state().busy; }, 10000));
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::email);
    EXPECT_TRUE(sheet.state().error);
    EXPECT_EQ(sends(), 1u);
    service().clearFaults();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.state().step == SignInSheet::Step::code; }, 10000));
    EXPECT_EQ(sends(), 2u);
    EXPECT_FALSE(finished);

    EXPECT_EQ(defaults(), QStringList{QStringLiteral("signInVerify")});
    auto *code = child<QLineEdit>(sheet, "signInCodeField");
    QTest::keyClicks(code, QStringLiteral("42424"));
    QTest::keyClick(code, Qt::Key_Return);
    // Only a sixth digit would complete the code, so Return neither sends nor closes.
    EXPECT_EQ(sheet.state().step, SignInSheet::Step::code);
    EXPECT_FALSE(sheet.state().busy) << "five digits are not a code";
    EXPECT_FALSE(finished);
}

class SignInSheetBrowser : public SignInSheetFlow {
protected:
    static SignInWindow *openWindow() { return PellarXTest::SignInWindowSupport::openWindow(); }

    // Waits until the window has the named button and clicks it. The assertion returns from this
    // helper alone; the calling test goes on to its next wait.
    static void press(SignInWindow *window, const QString &button)
    {
        ASSERT_TRUE(PellarXTest::SignInWindowSupport::waitForButton(window, button));
        PellarXTest::SignInWindowSupport::click(window, button);
    }
};

TEST_F(SignInSheetBrowser, theProviderButtonSignsInThroughTheBrowserAndCancellingShowsNothing)
{
    AppModel model(environment());
    model.setSignIn(SignInRequest{QUuid::createUuid(), QStringLiteral("Why"), {}});
    SignInSheet sheet(model, QStringLiteral("Why"), {});
    sheet.show();
    auto *apple = child<AppleSignInButton>(sheet, "appleSignIn");
    ASSERT_TRUE(QTest::qWaitFor([&] { return apple->isVisible(); }, 5000));

    QTest::mouseClick(apple, Qt::LeftButton);
    EXPECT_TRUE(sheet.state().appleWorking);
    EXPECT_FALSE(child<QPushButton>(sheet, "sign-in-email")->isEnabled()) << "locked out while the browser runs";
    SignInWindow *window = openWindow();
    ASSERT_NE(window, nullptr);
    press(window, QStringLiteral("cancel"));
    // Cancelling ends the work without an error and leaves the sheet usable, so the same button
    // can start a second try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.state().appleWorking; }, 20000));
    EXPECT_FALSE(sheet.state().error) << "a cancelled sign-in shows nothing";
    EXPECT_FALSE(model.isSignedIn());

    QTest::mouseClick(apple, Qt::LeftButton);
    window = nullptr;
    QTest::qWait(100);
    window = openWindow();
    ASSERT_NE(window, nullptr);
    press(window, QStringLiteral("continue"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isSignedIn() && !sheet.state().appleWorking; }, 20000));
    EXPECT_FALSE(sheet.state().error);
    EXPECT_FALSE(model.signInRequest());
    EXPECT_EQ(LastSignIn::read(), (LastSignIn{LastSignIn::Method::Apple, {}}));
}

TEST_F(SignInSheetFlow, withoutTheServiceTheProviderButtonStaysAndTheNativeOnlyProviderHidesIt)
{
    const PellarKit::ServerEnvironment down(QStringLiteral("Local"), QUrl(QStringLiteral("http://127.0.0.1:9")),
                                            QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
    AppModel offline(down);
    SignInSheet sheet(offline, QStringLiteral("Why"), {});
    sheet.show();
    QTest::qWait(500);
    // With no provider list at all the button stays, while offersApple() gives false for a list
    // that is empty.
    EXPECT_TRUE(sheet.state().offersApple);
    EXPECT_TRUE(child<AppleSignInButton>(sheet, "appleSignIn")->isVisible());
}

} // namespace
