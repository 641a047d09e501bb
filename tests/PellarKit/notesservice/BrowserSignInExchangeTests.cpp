#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/TokenResult.h>
#include <PellarKit/notesservice/NotesService.h>

#include <support/Await.h>
#include <support/SampleService.h>

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace PellarKit;
using PellarTest::await;

namespace {

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// What a browser does at the start page: follow it to the redirect and read
// the code off the reader's callback address.
QUrl callbackFor(const QUrl &start)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(start);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return QUrl(QString::fromUtf8(reply->rawHeader("location")));
}

TEST(BrowserSignInExchange, theServiceChecksTheVerifierAgainstItsChallenge)
{
    PellarTest::SampleService service;
    ServerEnvironment environment(QStringLiteral("Local"), service.baseUrl(), QUrl(QStringLiteral("https://s.example")),
                                  QStringLiteral("pellar"));
    std::optional<QString> token;
    auto client = std::make_shared<APIClient>(environment, APIClient::cookielessSession(), [&token] { return token; });

    auto startWith = [&](const QString &verifier) {
        const QString challenge = base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
        QUrl start = service.baseUrl();
        start.setPath(client->appPath(QStringLiteral("/auth/app-sign-in/apple/start")));
        start.setQuery(QStringLiteral("code_challenge=") + challenge);
        const QUrl callback = callbackFor(start);
        EXPECT_EQ(callback.scheme(), QStringLiteral("com.tolvane.pellar"));
        return QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
    };
    auto exchange = [&](const QString &code, const QString &verifier) {
        APIClient::RequestOptions options;
        options.body = JSONValue(JSONValue::Object{{QStringLiteral("code"), JSONValue(code)},
                                                   {QStringLiteral("code_verifier"), JSONValue(verifier)}});
        return client->request<TokenResult>(QStringLiteral("POST"),
                                            client->appPath(QStringLiteral("/auth/app-sign-in/token")), options);
    };

    const QString verifier = base64url(QByteArray(32, '\x5a'));
    const QString code = startWith(verifier);
    ASSERT_FALSE(code.isEmpty());
    token = await(exchange(code, verifier)).token;
    EXPECT_TRUE(await(NotesService(client).session()).has_value());

    // A spent code, and a verifier that does not match the challenge, fail.
    token.reset();
    for (const auto &[tryCode, tryVerifier] :
         {std::pair{code, verifier}, std::pair{startWith(verifier), base64url(QByteArray(32, '\x01'))}}) {
        try {
            await(exchange(tryCode, tryVerifier));
            ADD_FAILURE() << "the exchange succeeded";
        } catch (const APIError &error) {
            EXPECT_EQ(error.code(), QStringLiteral("AUTH_APP_SIGN_IN_CODE_INVALID"));
        }
    }
}

} // namespace
