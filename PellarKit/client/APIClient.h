#pragma once

#include "APIError.h"
#include "CancellationError.h"
#include "Decode.h"
#include "EmptyBody.h"
#include "Envelopes.h"
#include "JSONValue.h"
#include "Page.h"
#include "ServerEnvironment.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace PellarKit {

// The one HTTP client of the service. It resolves paths against the
// environment's API base, adds the client, authorisation, accept and language
// headers, sends on the shared network manager, turns error replies into
// APIError, tells the application when the current token has expired, and
// decodes the reply. It keeps no cache and retries only one thing: a call
// that needs no sign-in, refused for a token that has expired, is sent once
// more without it.
//
// Calls run as coroutines on the thread that owns the network manager (the
// main thread). A stop of the given token aborts the transfer and the call
// throws CancellationError.
//
// Lifetimes: everything a call reads after it starts (environment, token
// provider, hook, limits) lives in a state block that the call's own frame
// holds, so a client may be destroyed while its calls wait; they end as they
// would have. No call frame keeps a pointer to the client itself, which is
// why the calls below hand over to static coroutines. A facade built on the
// client does the same: it reads its own members before its first co_await
// and nothing of itself afterwards. When the network manager goes away under
// a call, the call ends with CancellationError.
class APIClient final {
public:
    using TokenProvider = std::function<std::optional<QString>()>;
    using SessionExpiredHook = std::function<QCoro::Task<void>()>;
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

    struct Timeouts {
        std::chrono::milliseconds standard{20'000};
        // uploads and raw downloads
        std::chrono::milliseconds transfer{120'000};
    };

    // The most a reply may hold: JSON replies (and error bodies) are small, raw
    // downloads may be larger. A reply past its limit is refused from its
    // Content-Length or aborted as it arrives, and the call fails with
    // APIError "RESPONSE_TOO_LARGE".
    struct Limits {
        qint64 json = 8 << 20;
        qint64 bytes = 64 << 20;
    };

    struct RequestOptions {
        std::optional<JSONValue> body;
        Headers headers;
        bool envelope = true;
        // The call answers signed-out readers too (public articles, the
        // release record): a 401 for the token it carried is not its end.
        bool signInOptional = false;

        // The options of such a call, with nothing else set.
        static RequestOptions withSignInOptional()
        {
            RequestOptions options;
            options.signInOptional = true;
            return options;
        }
    };

    // A built request, before it is sent.
    struct Prepared {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;
        std::optional<QString> token; // the token that went into the request
        bool signInOptional = false;
    };

    struct RawReply {
        std::int64_t status = 0;
        QByteArray body;
    };

    APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token);
    APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token, Timeouts timeouts);
    APIClient(ServerEnvironment environment, QNetworkAccessManager *session, TokenProvider token, Timeouts timeouts,
              Limits limits);
    ~APIClient();
    APIClient(const APIClient &) = delete;
    APIClient &operator=(const APIClient &) = delete;

    // One network manager for the process without cookies or a cache, made on
    // first use in the calling thread.
    static QNetworkAccessManager *cookielessSession();

    const ServerEnvironment &environment() const;

    // Replaces the hook; the last registration wins.
    void onSessionExpired(SessionExpiredHook hook);

    // "/v1/apps/" + application id + suffix, joined as they are.
    QString appPath(const QString &suffix) const;

    // A value that becomes one path segment: percent-encoded so that "/",
    // "?", "#" and the like cannot reach another endpoint. "", "." and ".."
    // are refused with BAD_URL.
    static QString pathSegment(const QString &value);

    // "?name=value&..." with names and values percent-encoded (and "+" as
    // "%2B"); nothing at all for no items.
    using QueryItems = std::vector<std::pair<QString, QString>>;
    static QString querySuffix(const QueryItems &items);

    // The page query: existing items first, then "limit", then "cursor",
    // with every "+" sent as "%2B".
    static QString pagePath(const QString &path, const std::optional<QString> &cursor, int limit);

    // Whether a bearer token may travel to this address: https anywhere,
    // plain http only to this machine.
    static bool mayCarryToken(const QUrl &url);

    // Builds the request that request() would send. Throws APIError BAD_URL,
    // and EncodingError for a body that JSON cannot hold.
    Prepared prepare(const QString &method, const QString &path, const RequestOptions &options) const;

    template <typename T>
    QCoro::Task<T> request(QString method, QString path, RequestOptions options = {}, std::stop_token stop = {}) const
    {
        return requestOn<T>(m_state, std::move(method), std::move(path), std::move(options), std::move(stop));
    }

    template <typename T>
    QCoro::Task<T> upload(QString path, QByteArray data, QString contentType, QString filename,
                          std::stop_token stop = {}) const
    {
        return uploadOn<T>(m_state, std::move(path), std::move(data), std::move(contentType), std::move(filename),
                           std::move(stop));
    }

    template <typename T>
    QCoro::Task<Page<T>> page(QString path, std::optional<QString> cursor, int limit, std::stop_token stop = {}) const
    {
        return pageOn<T>(m_state, std::move(path), std::move(cursor), limit, std::move(stop));
    }

    template <typename T>
    QCoro::Task<Envelopes::PagedPayload<T>> pagedRequest(QString path, std::stop_token stop = {},
                                                         RequestOptions options = {}) const
    {
        return pagedRequestOn<T>(m_state, std::move(path), std::move(stop), std::move(options));
    }

    // GET of an absolute http or https address with no service headers at
    // all; the body comes back unchanged.
    QCoro::Task<QByteArray> bytes(QUrl url, std::stop_token stop = {}) const;

    Prepared prepareUpload(const QString &path, QByteArray data, const QString &contentType,
                           const QString &filename) const;

    // Sends, maps transport failures, and turns a non-2xx reply into APIError
    // (running the session-expired hook for a 401 to the current token).
    QCoro::Task<RawReply> send(Prepared prepared, std::stop_token stop) const;

private:
    struct State;
    using StateRef = std::shared_ptr<State>;

    template <typename T>
    static T decodeResult(const QByteArray &body, bool envelope)
    {
        if constexpr (std::is_same_v<T, EmptyBody>) {
            return EmptyBody{};
        } else if (envelope) {
            return Envelopes::data<T>(body);
        } else {
            return Decode::value<T>(Decode::parse(body), "reply");
        }
    }

    template <typename T>
    static QCoro::Task<T> requestOn(StateRef state, QString method, QString path, RequestOptions options,
                                    std::stop_token stop)
    {
        auto prepared = prepare(*state, method, path, options);
        auto reply = co_await sendOn(state, std::move(prepared), false, std::move(stop));
        T result = decodeResult<T>(reply.body, options.envelope);
        co_return result;
    }

    template <typename T>
    static QCoro::Task<T> uploadOn(StateRef state, QString path, QByteArray data, QString contentType, QString filename,
                                   std::stop_token stop)
    {
        auto prepared = prepareUpload(*state, path, std::move(data), contentType, filename);
        auto reply = co_await sendOn(state, std::move(prepared), false, std::move(stop));
        co_return decodeResult<T>(reply.body, true);
    }

    template <typename T>
    static QCoro::Task<Page<T>> pageOn(StateRef state, QString path, std::optional<QString> cursor, int limit,
                                       std::stop_token stop)
    {
        auto prepared = prepare(*state, QString::fromLatin1("GET"), pagePath(path, cursor, limit), {});
        auto reply = co_await sendOn(state, std::move(prepared), false, std::move(stop));
        co_return Envelopes::page<T>(reply.body);
    }

    template <typename T>
    static QCoro::Task<Envelopes::PagedPayload<T>> pagedRequestOn(StateRef state, QString path, std::stop_token stop,
                                                                  RequestOptions options)
    {
        auto prepared = prepare(*state, QString::fromLatin1("GET"), path, options);
        auto reply = co_await sendOn(state, std::move(prepared), false, std::move(stop));
        co_return Envelopes::pagedPayload<T>(reply.body);
    }

    static Prepared prepare(const State &state, const QString &method, const QString &path,
                            const RequestOptions &options);
    static Prepared prepareUpload(const State &state, const QString &path, QByteArray data, const QString &contentType,
                                  const QString &filename);
    static QCoro::Task<QByteArray> bytesOn(StateRef state, QUrl url, std::stop_token stop);
    // rawBytes: the reply is a download under the larger limit.
    static QCoro::Task<RawReply> sendOn(StateRef state, Prepared prepared, bool rawBytes, std::stop_token stop);

    StateRef m_state;
};

} // namespace PellarKit
