#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notesservice/NotesService.h>

#include <support/ServiceTest.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace PellarKit;
using PellarTest::await;
using PellarTest::SampleService;

namespace {

class AccountCalls : public PellarTest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        client = makeClient();
        notes = std::make_unique<NotesService>(client);
    }

    QString signInByEmail(const QString &email)
    {
        await(notes->sendEmailCode(email));
        return await(notes->signIn(email, QStringLiteral("424242")));
    }

    std::shared_ptr<APIClient> client;
    std::unique_ptr<NotesService> notes;
};

TEST_F(AccountCalls, emailSignInSessionRenameAndSignOut)
{
    EXPECT_FALSE(await(notes->session()).has_value());
    const auto requests = service().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests.front().headers.contains(QStringLiteral("authorization")));

    token = signInByEmail(QStringLiteral("New.Reader@Example.org"));
    EXPECT_FALSE(token->isEmpty());
    const auto session = await(notes->session());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->user.email, QStringLiteral("new.reader@example.org"));
    EXPECT_FALSE(session->user.name.has_value());

    await(notes->updateName(QStringLiteral("Nova Leserin")));
    EXPECT_EQ(await(notes->session())->user.name, QStringLiteral("Nova Leserin"));

    await(notes->signOut());
    // The token is gone at the service: it now answers 401, which reads as no session.
    EXPECT_FALSE(await(notes->session()).has_value());

    const auto sent = service().requests();
    const auto signOut = std::find_if(sent.begin(), sent.end(), [](const auto &request) {
        return request.target.endsWith(QLatin1String("/auth/sign-out"));
    });
    ASSERT_NE(signOut, sent.end());
    EXPECT_EQ(signOut->body, QByteArray("{}"));
    EXPECT_EQ(signOut->headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
}

TEST_F(AccountCalls, wrongAndSpentCodesFailWithTheirCodes)
{
    const QString email = QStringLiteral("codes@example.org");
    await(notes->sendEmailCode(email));
    const auto wrong = errorOf(notes->signIn(email, QStringLiteral("000000")));
    EXPECT_EQ(wrong.code(), QStringLiteral("INVALID_OTP"));
    EXPECT_EQ(ErrorText::of(wrong), L("error.invalid_otp"));
    EXPECT_NO_THROW(await(notes->signIn(email, QStringLiteral("424242"))));
    const auto spent = errorOf(notes->signIn(email, QStringLiteral("424242")));
    EXPECT_EQ(spent.code(), QStringLiteral("OTP_EXPIRED"));
    EXPECT_EQ(ErrorText::of(spent), L("error.otp_expired"));
    EXPECT_NE(ErrorText::of(spent), QStringLiteral("error.otp_expired"));
    const auto badAddress = errorOf(notes->sendEmailCode(QStringLiteral("not an address")));
    EXPECT_EQ(badAddress.code(), QStringLiteral("INVALID_EMAIL"));
    EXPECT_EQ(ErrorText::of(badAddress), L("error.invalid_email"));
}

TEST_F(AccountCalls, askingForTooManyCodesIsRateLimited)
{
    const QString email = QStringLiteral("eager@example.org");
    for (int i = 0; i < 5; ++i)
        await(notes->sendEmailCode(email));
    const auto error = errorOf(notes->sendEmailCode(email));
    EXPECT_TRUE(error.isRateLimited());
    ASSERT_TRUE(error.retryAfter().has_value());
    EXPECT_GT(*error.retryAfter(), 0);
}

TEST_F(AccountCalls, sessionFailuresOtherThan401AreThrown)
{
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/auth/session","kind":"status","status":500,"times":1})"));
    EXPECT_EQ(errorOf(notes->session()).status(), 500);
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/auth/session","kind":"not_json"})"));
    EXPECT_THROW(await(notes->session()), DecodingError);
}

TEST_F(AccountCalls, signInReadsTheTokenAtTheTopLevel)
{
    service().setFault(QByteArrayLiteral(
        R"({"path":"/v1/apps/pellar/auth/sign-in/email-otp","kind":"status","status":200,"body":{"data":{"token":"t"}}})"));
    EXPECT_THROW(await(notes->signIn(QStringLiteral("a@b.example"), QStringLiteral("1"))), DecodingError);
}

TEST_F(AccountCalls, signOutNeverFails)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/auth/sign-out","kind":"close_mid_body"})"));
    EXPECT_NO_THROW(await(notes->signOut()));
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/auth/sign-out","kind":"status","status":503})"));
    EXPECT_NO_THROW(await(notes->signOut()));
}

TEST_F(AccountCalls, deleteAccountEndsTheSession)
{
    token = signInByEmail(QStringLiteral("leaving@example.org"));
    await(notes->deleteAccount());
    EXPECT_FALSE(await(notes->session()).has_value());
    token.reset();
    EXPECT_EQ(errorOf(notes->updateName(QStringLiteral("x"))).status(), 401);
}

TEST_F(AccountCalls, providersAndLegalDocumentsInTheAskedLanguage)
{
    const auto providers = await(notes->signInProviders());
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0].provider, QStringLiteral("apple"));
    EXPECT_TRUE(providers[0].signsInNatively());
    EXPECT_FALSE(providers[1].signsInNatively());

    L10n::setLanguage(AppLanguage::de);
    const auto privacy = await(notes->legal(LegalKind::privacy));
    L10n::setLanguage(AppLanguage::en);
    EXPECT_EQ(privacy.kind, LegalKind::privacy);
    EXPECT_EQ(privacy.locale, QStringLiteral("de"));
    EXPECT_TRUE(privacy.body(QStringLiteral("Datenschutzerklärung")).startsWith(QLatin1String("Pellar X")));

    const auto terms = await(notes->legal(LegalKind::terms));
    EXPECT_EQ(terms.locale, QStringLiteral("en"));
    const auto sent = service().requests();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(sent[sent.size() - 2].target.endsWith(QLatin1String("/legal/privacy")));
    EXPECT_TRUE(sent.back().target.endsWith(QLatin1String("/legal/terms")));
}

TEST(AppleSignInBody, sendsOnlyWhatIsKnown)
{
    using Name = NotesService::PersonName;
    auto body = [](std::optional<Name> name, std::optional<QString> email) {
        return QString::fromUtf8(NotesService::appleSignInBody(QStringLiteral("c"), name, email).serialized());
    };
    EXPECT_EQ(body(std::nullopt, std::nullopt), QStringLiteral(R"({"code":"c","flow":"native","provider":"apple"})"));
    EXPECT_EQ(
        body(Name{QStringLiteral("Ada"), std::nullopt}, std::nullopt),
        QStringLiteral(R"({"code":"c","flow":"native","provider":"apple","user":{"name":{"first_name":"Ada"}}})"));
    EXPECT_EQ(body(Name{std::nullopt, std::nullopt}, QStringLiteral("a@b.c")),
              QStringLiteral(R"({"code":"c","flow":"native","provider":"apple","user":{"email":"a@b.c"}})"));
    EXPECT_EQ(
        body(Name{QString(), QStringLiteral("L")}, std::nullopt),
        QStringLiteral(
            R"({"code":"c","flow":"native","provider":"apple","user":{"name":{"first_name":"","last_name":"L"}}})"));

    QCoreApplication::instance()->setProperty("bundleIdentifier", QStringLiteral("org.pellar.Reader"));
    EXPECT_TRUE(body(std::nullopt, std::nullopt).contains(QLatin1String(R"("client_id":"org.pellar.Reader")")));
    QCoreApplication::instance()->setProperty("bundleIdentifier", QVariant());
}

} // namespace
