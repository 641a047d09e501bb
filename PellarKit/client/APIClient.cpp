#include "APIClient.h"

#include <PellarKit/localization/L10n.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <charconv>
#include <coroutine>

Q_LOGGING_CATEGORY(lcApi, "pellarkit.api")

namespace PellarKit {

namespace {

// Cookies would tie calls to a session the service never asked for; the
// client keeps none and sends none.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Waits until a reply finishes, or until it is destroyed with its network
// manager, which deletes its replies without finishing them.
class ReplyEnd final {
public:
    explicit ReplyEnd(QNetworkReply *reply)
        : m_reply(reply)
    {
    }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto pending = std::make_shared<std::coroutine_handle<>>(waiting);
        const auto resume = [pending] {
            if (const auto handle = std::exchange(*pending, {}))
                handle.resume();
        };
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resume);
        // Not from inside the reply's destructor: the rest of the call runs
        // on the next turn of the event loop.
        QObject::connect(m_reply, &QObject::destroyed, [resume] { QTimer::singleShot(0, resume); });
    }

    void await_resume() const noexcept { }

private:
    QPointer<QNetworkReply> m_reply;
};

// The reply body as it arrives, held to a limit.
struct Received {
    QByteArray body;
    bool tooLarge = false;
};

// Collects the body of `reply` into `received`, refusing a Content-Length
// past `limit` and aborting once more than `limit` bytes have come.
void collect(QNetworkReply *reply, const std::shared_ptr<Received> &received, qint64 limit)
{
    const QPointer<QNetworkReply> guard(reply);
    const auto refuse = [received, guard] {
        if (received->tooLarge)
            return;
        received->tooLarge = true;
        received->body.clear();
        QMetaObject::invokeMethod(
            guard.data(),
            [guard] {
                if (guard)
                    guard->abort();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, refuse] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > limit)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, limit, refuse] {
        if (received->tooLarge)
            return;
        if (received->body.size() + reply->bytesAvailable() > limit) {
            refuse();
            return;
        }
        received->body += reply->readAll();
    });
}

APIError badURL(const QString &text) { return APIError(0, QStringLiteral("BAD_URL"), text); }

APIError tooLarge(qint64 limit)
{
    return APIError(0, QStringLiteral("RESPONSE_TOO_LARGE"),
                    QStringLiteral("the reply is larger than %1 bytes").arg(limit));
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<std::int64_t> decimalHeader(const QByteArray &value)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const char *first = trimmed.constData();
    const char *last = first + trimmed.size();
    // One optional sign, then digits only.
    const bool negative = *first == '-';
    if (*first == '+' || negative)
        ++first;
    if (first == last || *first < '0' || *first > '9')
        return std::nullopt;
    if (negative)
        --first; // from_chars reads the minus itself, never a plus
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return result;
}

} // namespace

struct APIClient::State {
    State(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token, Timeouts timeouts,
          Limits limits)
        : environment(std::move(environment))
        , session(session)
        , token(std::move(token))
        , timeouts(timeouts)
        , limits(limits)
    {
    }

    const ServerEnvironment environment;
    const QPointer<QNetworkAccessManager> session;
    const TokenProvider token;
    const Timeouts timeouts;
    const Limits limits;
    std::mutex hookLock;
    SessionExpiredHook sessionExpired;
};

APIClient::APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token)
    : APIClient(std::move(environment), session, std::move(token), Timeouts{}, Limits{})
{
}

APIClient::APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token,
                     Timeouts timeouts)
    : APIClient(std::move(environment), session, std::move(token), timeouts, Limits{})
{
}

APIClient::APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token,
                     Timeouts timeouts, Limits limits)
    : m_state(std::make_shared<State>(std::move(environment), session, std::move(token), timeouts, limits))
{
}

APIClient::~APIClient() = default;

const ServerEnvironment &APIClient::environment() const { return m_state->environment; }

QNetworkAccessManager *APIClient::cookielessSession()
{
    static QNetworkAccessManager *session = [] {
        auto *manager = new QNetworkAccessManager;
        manager->setCookieJar(new NoCookies(manager));
        manager->setCache(nullptr);
        // A redirect to another origin would carry the bearer token with it.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return manager;
    }();
    return session;
}

void APIClient::onSessionExpired(SessionExpiredHook hook)
{
    std::lock_guard guard(m_state->hookLock);
    m_state->sessionExpired = std::move(hook);
}

QString APIClient::appPath(const QString &suffix) const
{
    return QStringLiteral("/v1/apps/") + m_state->environment.appID() + suffix;
}

QString APIClient::pathSegment(const QString &value)
{
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        throw badURL(value);
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

namespace {

// Query text keeps what a query may hold unescaped, except what would end an
// item ("&", "#") and "+", which the service reads as a space.
QString queryComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("/?:@!$'()*,;=")));
}

} // namespace

QString APIClient::querySuffix(const QueryItems &items)
{
    if (items.empty())
        return {};
    QStringList parts;
    for (const auto &[name, value] : items)
        parts << queryComponent(name) + QLatin1Char('=') + queryComponent(value);
    return QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QString APIClient::pagePath(const QString &path, const std::optional<QString> &cursor, int limit)
{
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    const QString proper = mark < 0 ? path : path.left(mark);
    QStringList items;
    if (mark >= 0) {
        for (const auto &item : path.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            items << item;
    }
    items << QStringLiteral("limit=") + QString::number(limit);
    if (cursor) {
        items << QStringLiteral("cursor=") + queryComponent(*cursor);
    }
    QString query = items.join(QLatin1Char('&'));
    query.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    return proper + QLatin1Char('?') + query;
}

namespace {

QNetworkRequest baseRequest(const ServerEnvironment &environment, const QString &path,
                            const std::optional<QString> &token, std::chrono::milliseconds timeout)
{
    const QUrl relative(path, QUrl::StrictMode);
    if (!relative.isValid() || !environment.apiBase().isValid())
        throw badURL(path);
    const QUrl url = environment.apiBase().resolved(relative);
    if (!url.isValid() || url.host().isEmpty())
        throw badURL(path);

    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // On the request, not the manager, so that a manager the caller brings
    // cannot carry the bearer token (or anything else meant for the service)
    // to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("x-client-type", "native");
    if (token)
        request.setRawHeader("authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("accept-language", L10n::language().acceptLanguage().toUtf8());
    return request;
}

} // namespace

APIClient::Prepared APIClient::prepare(const QString &method, const QString &path, const RequestOptions &options) const
{
    return prepare(*m_state, method, path, options);
}

APIClient::Prepared APIClient::prepare(const State &state, const QString &method, const QString &path,
                                       const RequestOptions &options)
{
    Prepared prepared;
    prepared.token = state.token ? state.token() : std::nullopt;
    prepared.signInOptional = options.signInOptional;
    prepared.method = method.toUtf8();
    prepared.request = baseRequest(state.environment, path, prepared.token, state.timeouts.standard);
    for (const auto &[name, value] : options.headers)
        prepared.request.setRawHeader(name, value);
    if (options.body) {
        prepared.request.setRawHeader("content-type", "application/json");
        prepared.body = options.body->serialized();
    }
    return prepared;
}

APIClient::Prepared APIClient::prepareUpload(const QString &path, QByteArray data, const QString &contentType,
                                             const QString &filename) const
{
    return prepareUpload(*m_state, path, std::move(data), contentType, filename);
}

APIClient::Prepared APIClient::prepareUpload(const State &state, const QString &path, QByteArray data,
                                             const QString &contentType, const QString &filename)
{
    Prepared prepared;
    prepared.token = state.token ? state.token() : std::nullopt;
    prepared.method = "POST";
    prepared.request = baseRequest(state.environment, path, prepared.token, state.timeouts.transfer);
    prepared.request.setRawHeader("content-type", contentType.toUtf8());
    prepared.request.setRawHeader("x-pellar-filename", QUrl::toPercentEncoding(filename, QByteArrayLiteral("!*'()")));
    prepared.body = std::move(data);
    return prepared;
}

bool APIClient::mayCarryToken(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url));
}

QCoro::Task<QByteArray> APIClient::bytes(QUrl url, std::stop_token stop) const
{
    return bytesOn(m_state, std::move(url), std::move(stop));
}

QCoro::Task<QByteArray> APIClient::bytesOn(StateRef state, QUrl url, std::stop_token stop)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw badURL(url.toString());
    Prepared prepared;
    prepared.method = "GET";
    prepared.request = QNetworkRequest(url);
    prepared.request.setTransferTimeout(static_cast<int>(state->timeouts.transfer.count()));
    prepared.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    prepared.request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Nothing of the service travels with it, so it may follow a redirect to
    // another origin, though never from https down to http.
    prepared.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    auto reply = co_await sendOn(state, std::move(prepared), true, std::move(stop));
    co_return reply.body;
}

QCoro::Task<APIClient::RawReply> APIClient::send(Prepared prepared, std::stop_token stop) const
{
    return sendOn(m_state, std::move(prepared), false, std::move(stop));
}

QCoro::Task<APIClient::RawReply> APIClient::sendOn(StateRef state, Prepared prepared, bool rawBytes,
                                                   std::stop_token stop)
{
    if (stop.stop_requested() || !state->session)
        throw CancellationError();

    // A token must not cross the network in the clear: over plain http it
    // goes only to this machine.
    const QUrl url = prepared.request.url();
    if (prepared.token && !mayCarryToken(url)) {
        qCWarning(lcApi, "not sending the sign-in token in the clear to %s", qPrintable(url.host()));
        prepared.request.setRawHeader("authorization", QByteArray());
        prepared.token.reset();
    }

    const qint64 limit = rawBytes ? state->limits.bytes : state->limits.json;
    QPointer<QNetworkReply> reply(state->session->sendCustomRequest(prepared.request, prepared.method, prepared.body));
    // Whatever way the call ends, the reply goes with it.
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    const auto received = std::make_shared<Received>();
    collect(reply, received, limit);
    bool cancelled = false;
    {
        std::stop_callback onStop(stop, [reply, &cancelled] {
            cancelled = true;
            QMetaObject::invokeMethod(
                reply.data(),
                [reply] {
                    if (reply)
                        reply->abort();
                },
                Qt::QueuedConnection);
        });
        co_await ReplyEnd(reply);
    }
    // No reply: its network manager was destroyed under it.
    if (!reply || cancelled || stop.stop_requested())
        throw CancellationError();
    if (received->tooLarge)
        throw tooLarge(limit);

    const auto error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the transport's (connection, time-out, TLS,
    // proxy); a reply cut off after its headers is one of them too. Some of
    // them come with a whole reply, which is then an error reply like any
    // other: the origin's own 407, or a redirect the request may not follow.
    const bool wholeReply = statusAttribute.isValid()
        && (error == QNetworkReply::ProxyAuthenticationRequiredError || error == QNetworkReply::InsecureRedirectError
            || error == QNetworkReply::TooManyRedirectsError);
    const bool transportFailed = error != QNetworkReply::NoError && static_cast<int>(error) < 200 && !wholeReply;
    if (transportFailed
        || (error != QNetworkReply::NoError && !statusAttribute.isValid() && static_cast<int>(error) >= 300
            && static_cast<int>(error) < 400)) {
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
            throw APIError::timedOut();
        throw APIError::offline();
    }

    RawReply result;
    result.status = statusAttribute.isValid() ? statusAttribute.toLongLong() : 0;
    if (received->body.size() + reply->bytesAvailable() > limit)
        throw tooLarge(limit);
    result.body = std::move(received->body);
    result.body += reply->readAll();
    if (result.status >= 200 && result.status <= 299)
        co_return result;

    QByteArray requestID = reply->rawHeader("x-request-id");
    if (requestID.isEmpty() || !statusAttribute.isValid())
        requestID = "-";
    const QByteArray method = prepared.method.isEmpty() ? QByteArray("?") : prepared.method;
    qCCritical(lcApi, "%s %s → %lld request_id=%s", method.constData(), qPrintable(url.path(QUrl::FullyDecoded)),
               static_cast<long long>(result.status), requestID.constData());
    const QByteArray retryAfter = reply->rawHeader("retry-after");

    if (result.status == 401 && prepared.token && state->token) {
        const auto current = state->token();
        if (current && *current == *prepared.token) {
            SessionExpiredHook hook;
            {
                std::lock_guard guard(state->hookLock);
                hook = state->sessionExpired;
            }
            if (hook)
                co_await hook();
        }
        // The token, not the call, was refused: without it the call is one
        // any signed-out reader may make. Once, as the retry carries none.
        if (prepared.signInOptional) {
            prepared.request.setRawHeader("authorization", QByteArray());
            prepared.token.reset();
            co_return co_await sendOn(std::move(state), std::move(prepared), rawBytes, std::move(stop));
        }
    }

    APIError failure = APIError::fromReply(result.status, result.body);
    if (!failure.retryAfter() && statusAttribute.isValid()) {
        if (auto seconds = decimalHeader(retryAfter))
            failure = failure.withDetail(QStringLiteral("retry_after_seconds"), JSONValue(*seconds));
    }
    throw failure;
}

} // namespace PellarKit
