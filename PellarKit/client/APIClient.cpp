#include "APIClient.h"

#include <PellarKit/localization/L10n.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

#include <charconv>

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

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

APIError badURL(const QString &text) { return APIError(0, QStringLiteral("BAD_URL"), text); }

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
    if (*first == '+')
        ++first;
    if (first == last || (*first == '-' && first + 1 == last))
        return std::nullopt;
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return result;
}

} // namespace

APIClient::APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token)
    : APIClient(std::move(environment), session, std::move(token), Timeouts{})
{
}

APIClient::APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token,
                     Timeouts timeouts)
    : m_environment(std::move(environment))
    , m_session(session)
    , m_token(std::move(token))
    , m_timeouts(timeouts)
{
}

APIClient::~APIClient() = default;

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
    std::lock_guard guard(m_hookLock);
    m_sessionExpired = std::move(hook);
}

QString APIClient::appPath(const QString &suffix) const
{
    return QStringLiteral("/v1/apps/") + m_environment.appID() + suffix;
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

QNetworkRequest APIClient::baseRequest(const QString &method, const QString &path, const std::optional<QString> &token,
                                       std::chrono::milliseconds timeout) const
{
    Q_UNUSED(method);
    const QUrl relative(path, QUrl::StrictMode);
    if (!relative.isValid() || !m_environment.apiBase().isValid())
        throw badURL(path);
    const QUrl url = m_environment.apiBase().resolved(relative);
    if (!url.isValid() || url.host().isEmpty())
        throw badURL(path);

    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("x-client-type", "native");
    if (token)
        request.setRawHeader("authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("accept-language", L10n::language().acceptLanguage().toUtf8());
    return request;
}

APIClient::Prepared APIClient::prepare(const QString &method, const QString &path, const RequestOptions &options) const
{
    Prepared prepared;
    prepared.token = m_token ? m_token() : std::nullopt;
    prepared.method = method.toUtf8();
    prepared.request = baseRequest(method, path, prepared.token, m_timeouts.standard);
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
    Prepared prepared;
    prepared.token = m_token ? m_token() : std::nullopt;
    prepared.method = "POST";
    prepared.request = baseRequest(QStringLiteral("POST"), path, prepared.token, m_timeouts.transfer);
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

QCoro::Task<QByteArray> APIClient::bytes(QUrl url, std::stop_token stop)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw badURL(url.toString());
    Prepared prepared;
    prepared.method = "GET";
    prepared.request = QNetworkRequest(url);
    prepared.request.setTransferTimeout(static_cast<int>(m_timeouts.transfer.count()));
    prepared.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    prepared.request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    auto reply = co_await send(std::move(prepared), std::move(stop));
    co_return reply.body;
}

QCoro::Task<APIClient::RawReply> APIClient::send(Prepared prepared, std::stop_token stop)
{
    if (stop.stop_requested())
        throw CancellationError();

    // A token must not cross the network in the clear: over plain http it
    // goes only to this machine.
    const QUrl url = prepared.request.url();
    if (prepared.token && !mayCarryToken(url)) {
        qCWarning(lcApi, "not sending the sign-in token in the clear to %s", qPrintable(url.host()));
        prepared.request.setRawHeader("authorization", QByteArray());
        prepared.token.reset();
    }

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        m_session->sendCustomRequest(prepared.request, prepared.method, prepared.body));
    bool cancelled = false;
    {
        QPointer<QNetworkReply> guard(reply.get());
        std::stop_callback onStop(stop, [guard, &cancelled] {
            cancelled = true;
            QMetaObject::invokeMethod(
                guard.data(),
                [guard] {
                    if (guard)
                        guard->abort();
                },
                Qt::QueuedConnection);
        });
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    }
    if (cancelled || stop.stop_requested())
        throw CancellationError();

    const auto error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are the transport's (connection, time-out, TLS,
    // proxy); a reply cut off after its headers is one of them too.
    const bool transportFailed = error != QNetworkReply::NoError && static_cast<int>(error) < 200;
    if (transportFailed
        || (error != QNetworkReply::NoError && !statusAttribute.isValid() && static_cast<int>(error) >= 300
            && static_cast<int>(error) < 400)) {
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
            throw APIError::timedOut();
        throw APIError::offline();
    }

    RawReply result;
    result.status = statusAttribute.isValid() ? statusAttribute.toLongLong() : 0;
    result.body = reply->readAll();
    if (result.status >= 200 && result.status <= 299)
        co_return result;

    QByteArray requestID = reply->rawHeader("x-request-id");
    if (requestID.isEmpty() || !statusAttribute.isValid())
        requestID = "-";
    const QByteArray method = prepared.method.isEmpty() ? QByteArray("?") : prepared.method;
    qCCritical(lcApi, "%s %s → %lld request_id=%s", method.constData(), qPrintable(url.path(QUrl::FullyDecoded)),
               static_cast<long long>(result.status), requestID.constData());

    if (result.status == 401 && prepared.token && m_token) {
        const auto current = m_token();
        if (current && *current == *prepared.token) {
            SessionExpiredHook hook;
            {
                std::lock_guard guard(m_hookLock);
                hook = m_sessionExpired;
            }
            if (hook)
                co_await hook();
        }
    }

    APIError failure = APIError::fromReply(result.status, result.body);
    if (!failure.retryAfter() && statusAttribute.isValid()) {
        if (auto seconds = decimalHeader(reply->rawHeader("retry-after")))
            failure = failure.withDetail(QStringLiteral("retry_after_seconds"), JSONValue(*seconds));
    }
    throw failure;
}

} // namespace PellarKit
