#pragma once

#include "Action.h"
#include "Distribution.h"
#include "SignInRequest.h"
#include "Toast.h"

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/articles/XArticle.h>
#include <PellarKit/articles/XBlockedAuthor.h>
#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/client/SessionUser.h>
#include <PellarKit/notesservice/NotesService.h>
#include <PellarKit/publishing/Author.h>

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace PellarX {

// The reader's one shared state: the session, the signed-in user, the hidden
// authors, the reader's author profile, the refresh counter, a newer release,
// a pending sign-in request and the toast on screen. Views read it through
// its properties and follow their change signals; everything that touches
// the session, the hidden authors or the toasts goes through its operations.
//
// Main thread only. started, user, blocked, author and version stay silent
// when written with an equal value; update, signIn and toast signal on every
// write. Operations that "never fail" catch everything themselves; the
// others throw the service's errors to the caller.
class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(std::optional<PellarKit::SessionUser> user READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(std::vector<PellarKit::XBlockedAuthor> blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
    Q_PROPERTY(std::optional<PellarKit::Author> author READ author WRITE setAuthor NOTIFY authorChanged)
    Q_PROPERTY(qint64 version READ version NOTIFY versionChanged)
    Q_PROPERTY(std::optional<PellarX::Distribution::Release> update READ update NOTIFY updateChanged)
    Q_PROPERTY(std::optional<PellarX::SignInRequest> signIn READ signInRequest WRITE setSignIn NOTIFY signInChanged)
    Q_PROPERTY(std::optional<PellarX::Toast> toast READ toast WRITE setToast NOTIFY toastChanged)

public:
    explicit AppModel(PellarKit::ServerEnvironment environment, QObject *parent = nullptr);
    ~AppModel() override;
    Q_DISABLE_COPY_MOVE(AppModel)

    const PellarKit::ServerEnvironment &environment() const { return m_environment; }
    const std::shared_ptr<PellarKit::APIClient> &client() const { return m_client; }
    const PellarKit::NotesService &notes() const { return m_notes; }
    const PellarKit::PellarXService &reader() const { return m_reader; }

    bool started() const { return m_started; }
    const std::optional<PellarKit::SessionUser> &user() const { return m_user; }
    const std::vector<PellarKit::XBlockedAuthor> &blocked() const { return m_blocked; }
    const std::optional<PellarKit::Author> &author() const { return m_author; }
    qint64 version() const { return m_version; }
    const std::optional<Distribution::Release> &update() const { return m_update; }
    const std::optional<SignInRequest> &signInRequest() const { return m_signIn; }
    const std::optional<Toast> &toast() const { return m_toast; }

    // The sidebar and the account pane ask for sign-in, the sign-in sheet
    // clears the request when it closes, the account pane signs out and
    // renames, the toast host hides its toast.
    void setUser(const std::optional<PellarKit::SessionUser> &user);
    void setBlocked(const std::vector<PellarKit::XBlockedAuthor> &blocked);
    void setAuthor(const std::optional<PellarKit::Author> &author);
    void setSignIn(const std::optional<SignInRequest> &request);
    void setToast(const std::optional<Toast> &toast);

    bool isSignedIn() const { return m_user.has_value(); }
    // The articles not written by a hidden author, in their order.
    std::vector<PellarKit::XArticle> visible(const std::vector<PellarKit::XArticle> &articles) const;
    // The same for any list of hidden authors.
    static std::vector<PellarKit::XArticle> visible(const std::vector<PellarKit::XArticle> &articles,
                                                    const std::vector<PellarKit::XBlockedAuthor> &blocked);
    bool isBlocked(const QString &userId) const;

    // Restores the stored session and checks for an update without waiting
    // for it. Never fails; started is true afterwards.
    QCoro::Task<void> start();
    // Bumps version, so that views reload, and reloads the account data in
    // the background.
    void refresh();
    // Reloads the hidden authors and the author profile, in parallel, when
    // signed in; a load that fails leaves its field as it was, and so does a
    // load overtaken by a newer change of its field or by a sign-out.
    QCoro::Task<void> loadAccount();
    // Adopts a new session token: stores it, loads the session and the
    // account, closes the pending sign-in request and runs what it continues
    // with before returning. Throws when the session cannot be loaded, and
    // APIError 401 AUTH_SESSION_REQUIRED when the token has no session.
    QCoro::Task<void> signIn(QString token, std::optional<QString> email);
    // One browser sign-in with the provider "apple", its code exchanged for
    // a token, then signIn(token, nothing). Throws CancellationError when the
    // reader gives up, AuthorizationError or the service's errors otherwise.
    QCoro::Task<void> signInWithApple();
    // Hides an author; when signed out, asks for a sign-in first and hides
    // the author after it. Never fails: failures become toasts.
    QCoro::Task<void> block(QString userId, QString name);
    // Shows an author again; the toast is left out when quietly, the error
    // toast never is. Never fails.
    QCoro::Task<void> unblock(QString userId, QString name, bool quietly);
    // Replaces whatever toast is shown.
    void showToast(const QString &message, Action undo = {});
    // Asks the service for the newest release and keeps it when it is newer
    // than the running program. Never fails; nothing is shown.
    QCoro::Task<void> checkForUpdate();

signals:
    void startedChanged();
    void userChanged();
    void blockedChanged();
    void authorChanged();
    void versionChanged();
    void updateChanged();
    void signInChanged();
    void toastChanged();
    // An author is shown again: lists the service filtered for the reader
    // lack their articles until they are loaded anew.
    void unblocked(const QString &userId);

private:
    static QCoro::Task<void> sessionExpired(QPointer<AppModel> model);
    static QCoro::Task<void> runBlock(QPointer<AppModel> model, QString userId, QString name);
    void setStarted(bool started);
    // What a reload brings; unlike the setters, no write of the reader's.
    void storeBlocked(const std::vector<PellarKit::XBlockedAuthor> &blocked);
    void storeAuthor(const std::optional<PellarKit::Author> &author);
    void setUpdate(const Distribution::Release &release);
    // Without a Secret Service the token lives only as long as the program;
    // the reader hears so after each sign-in, once the toasts of what the
    // sign-in continued with have had their turn.
    void noteTokenNotRemembered();

    PellarKit::ServerEnvironment m_environment;
    std::shared_ptr<PellarKit::APIClient> m_client;
    PellarKit::NotesService m_notes;
    PellarKit::PellarXService m_reader;

    bool m_started = false;
    std::optional<PellarKit::SessionUser> m_user;
    std::vector<PellarKit::XBlockedAuthor> m_blocked;
    std::optional<PellarKit::Author> m_author;
    qint64 m_version = 0;
    std::optional<Distribution::Release> m_update;
    std::optional<SignInRequest> m_signIn;
    std::optional<Toast> m_toast;
    bool m_notRememberedPending = false;
    // Bumped by the reader's own writes of blocked and author (a hide, an
    // unblock, a rename, a sign-out), not by what a reload brings: a reload
    // that started before such a write must not bring the old value back.
    std::uint64_t m_blockedWrites = 0;
    std::uint64_t m_authorWrites = 0;
    // Numbers the account reloads: only the newest one started may write, so
    // of two overlapping reloads the later reply wins.
    std::uint64_t m_accountLoads = 0;
    // Bumped by each restore, sign-in and change of the user: a restore that
    // sees another number when its reply comes has been overtaken.
    std::uint64_t m_sessionChanges = 0;
};

} // namespace PellarX
