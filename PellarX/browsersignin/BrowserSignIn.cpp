/*
 * Runs one sign-in in a web window and returns the code together with its verifier. start() makes
 * a random verifier, puts only its hash in the start address, waits in open() for the window to
 * end, and lets readCallback() sort the returned address into a code, a cancellation or a failure.
 * m_window marks the attempt in progress: while it is set, another open() throws.
 */
#include "BrowserSignIn.h"

#include "AuthorizationError.h"
#include "SignInWindow.h"

#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/APIError.h>
#include <PellarKit/client/CancellationError.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWidget>

#include <QCoroSignal>

#include <array>

namespace PellarX {

namespace {

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The window the sign-in window belongs to: the active one, else the first
// visible one; none leaves it a window of its own.
QWidget *anchorWindow()
{
    if (auto *active = QApplication::activeWindow())
        return active;
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !qobject_cast<SignInWindow *>(widget))
            return widget;
    }
    return nullptr;
}

} // namespace

BrowserSignIn::BrowserSignIn() = default;

SignInWindow *BrowserSignIn::window() const { return m_window; }

BrowserSignIn::~BrowserSignIn()
{
    if (m_window)
        m_window->deleteLater();
}

QString BrowserSignIn::makeVerifier()
{
    // Eight words of 32 bits are 32 bytes. Base64 makes 44 characters of them, the last one
    // padding, so the verifier is 43 characters long.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return base64url(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)));
}

QString BrowserSignIn::challenge(const QString &verifier)
{
    // The hash is taken over the verifier's text, not over the 32 bytes behind it.
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl BrowserSignIn::startUrl(const PellarKit::APIClient &client, const QString &provider, const QString &challenge)
{
    QString segment;
    try {
        // A provider name that cannot be a path segment ends as AuthorizationError, like the other
        // failures to form the address.
        segment = PellarKit::APIClient::pathSegment(provider);
    } catch (const PellarKit::APIError &) {
        throw AuthorizationError();
    }
    QUrl url = client.environment().apiBase();
    QString base = url.path(QUrl::FullyEncoded);
    // Trailing slashes go before the paths are joined: "/v1//" becomes "/v1", and "/" becomes
    // empty.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString path
        = base + client.appPath(QStringLiteral("/auth/app-sign-in/") + segment + QStringLiteral("/start"));
    // The path is already percent-encoded, so its escapes are kept. In StrictMode a malformed path
    // leaves the address invalid, and the check below throws.
    url.setPath(path, QUrl::StrictMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code_challenge"), challenge);
    url.setQuery(query);
    url.setFragment(QString());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw AuthorizationError();
    return url;
}

std::pair<QString, QString> BrowserSignIn::readCallback(const QUrl &callback, const QString &verifier)
{
    const QUrlQuery query(callback);
    // A provider that reports an error may still pass a code along; the
    // error is what happened.
    if (query.hasQueryItem(QStringLiteral("error"))) {
        // This one value counts as the reader cancelling. With "error=access_denied&code=x" the
        // result is AuthorizationError, although a code is present.
        if (query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded) == u"user_cancelled_authorize")
            throw PellarKit::CancellationError();
        throw AuthorizationError();
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw AuthorizationError();
    return {code, verifier};
}

QCoro::Task<std::pair<QString, QString>> BrowserSignIn::start(std::shared_ptr<PellarKit::APIClient> client,
                                                              QString provider)
{
    // The verifier stays in this frame and in the exchange; it is never logged.
    const QString verifier = makeVerifier();
    const QUrl url = startUrl(*client, provider, challenge(verifier));
    const QUrl callback = co_await open(url);
    // The window reports an empty address when it ends without reaching the callback.
    if (callback.isEmpty())
        throw PellarKit::CancellationError();
    co_return readCallback(callback, verifier);
}

QCoro::Task<QUrl> BrowserSignIn::open(QUrl start)
{
    if (m_window)
        throw AuthorizationError();
    auto *window = new SignInWindow(start, anchorWindow());
    m_window = window;
    window->show();
    const QUrl callback = co_await qCoro(window, &SignInWindow::ended);
    // The local pointer is only compared, not followed: once the window has been destroyed with
    // its parent, m_window is null and nothing is left to delete.
    if (m_window == window) {
        m_window->deleteLater();
        m_window = nullptr;
    }
    co_return callback;
}

} // namespace PellarX
