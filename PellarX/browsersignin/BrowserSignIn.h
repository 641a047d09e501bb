#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <utility>

namespace PellarKit {
class APIClient;
}

namespace PellarX {

class SignInWindow;

// One sign-in through a provider's web page, with a proof key for the code
// exchange (S256): the page runs in the reader's own sign-in window and ends
// on the callback scheme with a one-time code. Make one per attempt.
class BrowserSignIn final : public QObject {
    Q_OBJECT
public:
    BrowserSignIn();
    ~BrowserSignIn() override;
    Q_DISABLE_COPY_MOVE(BrowserSignIn)

    // The code from the callback and the verifier it was asked with, in this
    // order. Throws CancellationError when the reader closes the window or
    // the provider reports the reader cancelled, AuthorizationError for any
    // other end without a code.
    QCoro::Task<std::pair<QString, QString>> start(std::shared_ptr<PellarKit::APIClient> client, QString provider);

    // The window of the attempt in progress, if any.
    SignInWindow *window() const;

    // 32 bytes of the system's random source, base64url without padding.
    static QString makeVerifier();
    // The S256 transform: base64url (no padding) of SHA-256 of the verifier.
    static QString challenge(const QString &verifier);
    // The provider's start page on the service, with the challenge as its
    // only query item. Throws AuthorizationError when it cannot be formed.
    static QUrl startUrl(const PellarKit::APIClient &client, const QString &provider, const QString &challenge);
    // The code and the verifier, or the failure the callback reports; an
    // error item wins over a code, and a code without a value is none.
    static std::pair<QString, QString> readCallback(const QUrl &callback, const QString &verifier);

private:
    QCoro::Task<QUrl> open(QUrl start);

    QPointer<SignInWindow> m_window;
};

} // namespace PellarX
