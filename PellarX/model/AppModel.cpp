/*
 * Keeps the session, the user and the account data in step while service calls run as coroutines.
 * start() restores a stored token and signIn() adopts a new one; both then call loadAccount(), and
 * sessionExpired() empties what they filled. A suspension can outlast the model or be overtaken by
 * another operation, so the operations test a QPointer after it, and restores and reloads also
 * compare counters taken before it. setUser(), setBlocked() and setAuthor() raise those counters,
 * while storeBlocked() and storeAuthor() do not, which is how a late reload gives way to a newer
 * write.
 */
#include "AppModel.h"

#include "LastSignIn.h"

#include <PellarX/browsersignin/BrowserSignIn.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/TokenResult.h>
#include <PellarKit/client/TokenStore.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QLoggingCategory>

#include <exception>
#include <set>

namespace PellarX {

using namespace PellarKit;

namespace {

Q_LOGGING_CATEGORY(lcModel, "pellarx.model")

// Turns a load's failure into "no value".
template <typename T>
QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &error) {
        qCDebug(lcModel) << "account load failed:" << error.what();
    }
    co_return std::nullopt;
}

// Flattens the nested optional: a failed load and a reply without an author both come out as
// nullopt. The service is taken by value, so the coroutine frame holds its own copy while the
// request runs.
QCoro::Task<std::optional<Author>> authorOrNothing(NotesService notes)
{
    auto author = co_await orNothing(notes.author());
    co_return author ? *author : std::nullopt;
}

QCoro::Task<std::optional<std::vector<XBlockedAuthor>>> blockedOrNothing(PellarXService reader)
{
    co_return co_await orNothing(reader.blocked());
}

// The undo of a hidden author. A plain function, not a coroutine lambda: the
// toast that holds the lambda is gone long before the unblock returns.
QCoro::Task<void> quietUnblock(QPointer<AppModel> model, QString userId, QString name)
{
    if (model)
        co_await model->unblock(userId, name, true);
}

} // namespace

// The client is built from m_environment because the parameter has been moved from by then. The
// token callback reads the store when it is called, so a token written later is picked up without
// a new client.
AppModel::AppModel(ServerEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_client(std::make_shared<APIClient>(m_environment, APIClient::cookielessSession(),
                                           [environment = m_environment] { return TokenStore::read(environment); }))
    , m_notes(m_client)
    , m_reader(m_client)
{
    m_client->onSessionExpired([model = QPointer<AppModel>(this)] { return sessionExpired(model); });
}

AppModel::~AppModel()
{
    // The client outlives the model in tasks still running; its hook must not.
    m_client->onSessionExpired({});
}

// Static and given a QPointer, so that it can be entered after the model has died. The token is
// cleared before the setters signal, and their counters make restores and reloads still running
// drop their replies.
QCoro::Task<void> AppModel::sessionExpired(QPointer<AppModel> model)
{
    if (!model)
        co_return;
    TokenStore::clear(model->m_environment);
    model->setUser(std::nullopt);
    model->setBlocked({});
    model->setAuthor(std::nullopt);
    // Calls that need no sign-in go on without the token and succeed: this
    // is where the reader hears that the session is over.
    model->showToast(L("error.session"));
}

void AppModel::setStarted(bool started)
{
    if (m_started == started)
        return;
    m_started = started;
    emit startedChanged();
}

// The counter goes up even for an equal value: a sign-out during start() finds m_user already
// empty, yet the restore must see that it was overtaken.
void AppModel::setUser(const std::optional<SessionUser> &user)
{
    ++m_sessionChanges;
    if (m_user == user)
        return;
    m_user = user;
    emit userChanged();
}

void AppModel::setBlocked(const std::vector<XBlockedAuthor> &blocked)
{
    ++m_blockedWrites;
    storeBlocked(blocked);
}

void AppModel::storeBlocked(const std::vector<XBlockedAuthor> &blocked)
{
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    emit blockedChanged();
}

void AppModel::setAuthor(const std::optional<Author> &author)
{
    ++m_authorWrites;
    storeAuthor(author);
}

void AppModel::storeAuthor(const std::optional<Author> &author)
{
    if (m_author == author)
        return;
    m_author = author;
    emit authorChanged();
}

void AppModel::setUpdate(const Distribution::Release &release)
{
    m_update = release;
    emit updateChanged();
}

void AppModel::setSignIn(const std::optional<SignInRequest> &request)
{
    m_signIn = request;
    emit signInChanged();
}

// Clearing the toast is the moment a held-back notice gets its turn. The flag is dropped first, so
// the next clearing really clears; a new toast passes through and leaves the flag set.
void AppModel::setToast(const std::optional<Toast> &toast)
{
    if (!toast && m_notRememberedPending) {
        m_notRememberedPending = false;
        m_toast = Toast{QUuid::createUuid(), L("pellarx.signin.not_remembered"), {}};
    } else {
        m_toast = toast;
    }
    emit toastChanged();
}

std::vector<XArticle> AppModel::visible(const std::vector<XArticle> &articles) const
{
    return visible(articles, m_blocked);
}

// The ids go into a set once, so an article costs one lookup instead of a walk through the list.
// With b hidden, articles by a, b, c, a come out as a, c, a.
std::vector<XArticle> AppModel::visible(const std::vector<XArticle> &articles, const std::vector<XBlockedAuthor> &blocked)
{
    if (blocked.empty())
        return articles;
    std::set<QString> hidden;
    for (const auto &entry : blocked)
        hidden.insert(entry.userId);
    std::vector<XArticle> shown;
    shown.reserve(articles.size());
    for (const auto &article : articles) {
        if (!hidden.contains(article.authorId))
            shown.push_back(article);
    }
    return shown;
}

bool AppModel::isBlocked(const QString &userId) const
{
    for (const auto &entry : m_blocked) {
        if (entry.userId == userId)
            return true;
    }
    return false;
}

QCoro::Task<void> AppModel::start()
{
    QPointer<AppModel> self(this);
    // Not awaited: the reader need not wait for the release record.
    checkForUpdate();

    if (!TokenStore::read(m_environment)) {
        setStarted(true);
        co_return;
    }
    // If this restore holds 1 and a signIn() raises the counter to 2 before the reply, the reply
    // is dropped; otherwise an empty session would clear the token just written.
    const auto restore = ++m_sessionChanges;
    std::optional<SessionInfo> session;
    bool failed = false;
    try {
        session = co_await m_notes.session();
    } catch (const std::exception &error) {
        qCInfo(lcModel) << "session restore failed:" << error.what();
        failed = true;
    }
    if (!self)
        co_return;
    // A sign-in, a sign-out or a newer restore came first: what this one
    // learnt is about a session that is no longer the reader's.
    if (m_sessionChanges != restore) {
        setStarted(true);
        co_return;
    }
    if (failed) {
        // Offline: stay signed in on the stored token until the service says
        // otherwise. Nothing is known of the user yet.
        if (TokenStore::read(m_environment))
            setUser(SessionUser{QString(), QString(), std::nullopt, std::nullopt});
        setStarted(true);
        co_return;
    }
    if (!session) {
        TokenStore::clear(m_environment);
        setStarted(true);
        co_return;
    }
    setUser(session->user);
    co_await loadAccount();
    if (!self)
        co_return;
    setStarted(true);
}

// A QCoro task starts at once and goes on when the returned object is dropped, so the reload needs
// no await here.
void AppModel::refresh()
{
    ++m_version;
    emit versionChanged();
    loadAccount();
}

// The two fields are checked separately: if m_blockedWrites is 3 at the start and a hide makes it
// 4 before the reply, the fetched list is dropped while the author can still be stored. Once a
// newer reload has begun, this one stores nothing more, even if the newer one fails.
QCoro::Task<void> AppModel::loadAccount()
{
    if (!isSignedIn())
        co_return;
    QPointer<AppModel> self(this);
    const auto load = ++m_accountLoads;
    const auto blockedWrites = m_blockedWrites;
    const auto authorWrites = m_authorWrites;
    // Both requests are in flight before the first result is awaited.
    auto blockedLoad = blockedOrNothing(m_reader);
    auto authorLoad = authorOrNothing(m_notes);
    auto blocked = co_await std::move(blockedLoad);
    if (self && blocked && isSignedIn() && m_accountLoads == load && m_blockedWrites == blockedWrites)
        storeBlocked(*blocked);
    auto author = co_await std::move(authorLoad);
    if (self && author && isSignedIn() && m_accountLoads == load && m_authorWrites == authorWrites)
        storeAuthor(*author);
}

QCoro::Task<void> AppModel::signIn(QString token, std::optional<QString> email)
{
    QPointer<AppModel> self(this);
    const auto environment = m_environment;
    // Raised before the token is written, so a restore still waiting for its reply gives up
    // instead of clearing the new token.
    ++m_sessionChanges;
    // The client takes its token from the store, so the token must be there before session() is
    // called.
    TokenStore::write(token, environment);
    auto notes = m_notes;
    const auto session = co_await notes.session();
    if (!session) {
        TokenStore::clear(environment);
        throw APIError(401, QStringLiteral("AUTH_SESSION_REQUIRED"));
    }
    LastSignIn::remember(email);
    if (!self)
        co_return;
    setUser(session->user);
    co_await loadAccount();
    if (!self)
        co_return;
    // Copied out first, because setSignIn() destroys the stored request together with its action.
    // Clearing before running also means that a request filed by the continuation is not wiped.
    Action then = m_signIn ? m_signIn->then : Action{};
    setSignIn(std::nullopt);
    // The null id stands for no toast. A different id after the continuation means that a toast
    // arrived meanwhile.
    const auto toastBefore = m_toast ? m_toast->id : QUuid();
    if (then)
        co_await then();
    if (!self || TokenStore::storage() != TokenStore::Storage::MemoryOnly)
        co_return;
    // A toast of the continuation (a hidden author with its undo) keeps its
    // time; the notice follows when it goes.
    if (m_toast && m_toast->id != toastBefore)
        m_notRememberedPending = true;
    else
        showToast(L("pellarx.signin.not_remembered"));
}

QCoro::Task<void> AppModel::signInWithApple()
{
    QPointer<AppModel> self(this);
    auto client = m_client;
    BrowserSignIn browser;
    const auto [code, verifier] = co_await browser.start(client, QStringLiteral("apple"));
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{QStringLiteral("code"), JSONValue(code)},
                                               {QStringLiteral("code_verifier"), JSONValue(verifier)}});
    const auto result = co_await client->request<TokenResult>(
        QStringLiteral("POST"), client->appPath(QStringLiteral("/auth/app-sign-in/token")), options);
    if (!self)
        co_return;
    co_await signIn(result.token, std::nullopt);
}

// The failure is carried out of the handler so that one check of the model covers both outcomes.
// If the list cannot be fetched after a successful block, m_blocked stays as it was and the toast
// with its undo still appears.
QCoro::Task<void> AppModel::runBlock(QPointer<AppModel> model, QString userId, QString name)
{
    if (!model)
        co_return;
    auto reader = model->m_reader;
    std::exception_ptr failure;
    try {
        co_await reader.block(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model)
        co_return;
    if (failure) {
        model->showToast(ErrorText::of(failure));
        co_return;
    }
    std::optional<std::vector<XBlockedAuthor>> blocked = co_await blockedOrNothing(reader);
    if (!model)
        co_return;
    // Uses setBlocked() and not storeBlocked(), so that this counts as a write and a reload begun
    // before the block cannot overwrite it.
    if (blocked)
        model->setBlocked(*blocked);
    Action undo = [model, userId, name] { return quietUnblock(model, userId, name); };
    model->showToast(L("x.block.done", {{"name", name}}), undo);
}

QCoro::Task<void> AppModel::block(QString userId, QString name)
{
    const QString reason = L("x.block.signin");
    // One action serves both paths: it runs now when signed in, or waits in the request until
    // signIn() runs it. It holds its own copies of the id and name because it can outlast this
    // call.
    Action action = [model = QPointer<AppModel>(this), userId, name] { return runBlock(model, userId, name); };
    if (isSignedIn()) {
        co_await action();
        co_return;
    }
    setSignIn(SignInRequest{QUuid::createUuid(), reason, action});
}

QCoro::Task<void> AppModel::unblock(QString userId, QString name, bool quietly)
{
    QPointer<AppModel> self(this);
    auto reader = m_reader;
    std::exception_ptr failure;
    try {
        co_await reader.unblock(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showToast(ErrorText::of(failure));
        co_return;
    }
    // Removes the entry locally without fetching the list again. The counter goes up before the
    // signals, so an older reload cannot bring the entry back, and a reload started by a listener
    // takes the new number.
    std::erase_if(m_blocked, [&userId](const XBlockedAuthor &entry) { return entry.userId == userId; });
    ++m_blockedWrites;
    emit blockedChanged();
    emit unblocked(userId);
    if (!quietly)
        showToast(L("pellarx.me.blocked.undone", {{"name", name}}));
}

void AppModel::showToast(const QString &message, Action undo)
{
    // The toast host animates arrivals (and leaves them still when the
    // desktop asks for less motion); the model only replaces the value.
    setToast(Toast{QUuid::createUuid(), message, std::move(undo)});
}

QCoro::Task<void> AppModel::checkForUpdate()
{
    const QString current = Distribution::currentVersion();
    // Without a version of its own the program has nothing to compare, so no request is made.
    if (current.isEmpty())
        co_return;
    QPointer<AppModel> self(this);
    auto client = m_client;
    std::optional<Distribution::Release> release;
    try {
        release = co_await client->request<Distribution::Release>(
            QStringLiteral("GET"), client->appPath(QStringLiteral("/notes/mac/pellarx")),
            APIClient::RequestOptions::withSignInOptional());
    } catch (const std::exception &error) {
        qCDebug(lcModel) << "update check failed:" << error.what();
    }
    if (!self || !release)
        co_return;
    if (Distribution::isNewer(release->version, current))
        setUpdate(*release);
}

} // namespace PellarX
