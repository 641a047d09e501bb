#include "NotesService.h"

#include <PellarKit/client/AuthProviderList.h>
#include <PellarKit/client/TokenResult.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace PellarKit {

namespace {

APIClient::RequestOptions jsonBody(JSONValue::Object body, bool envelope = true)
{
    APIClient::RequestOptions options;
    options.body = JSONValue(std::move(body));
    options.envelope = envelope;
    return options;
}

} // namespace

NotesService::NotesService(std::shared_ptr<APIClient> client)
    : m_client(std::move(client))
{
}

std::optional<QString> NotesService::bundleIdentifier()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString id = QCoreApplication::instance()->property("bundleIdentifier").toString();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<void> NotesService::sendEmailCode(QString email, std::stop_token stop) const
{
    // Bodies are built before the co_await: GCC 12 cannot keep an
    // initializer list alive across a suspension.
    auto options = jsonBody({{u"email"_s, JSONValue(email)}, {u"type"_s, JSONValue("sign-in")}});
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/email-otp/send-verification-otp"_s),
                                          std::move(options), std::move(stop));
}

QCoro::Task<QString> NotesService::signIn(QString email, QString code, std::stop_token stop) const
{
    auto options = jsonBody({{u"email"_s, JSONValue(email)}, {u"otp"_s, JSONValue(code)}}, false);
    const auto result = co_await m_client->request<TokenResult>(
        u"POST"_s, m_client->appPath(u"/auth/sign-in/email-otp"_s), std::move(options), std::move(stop));
    co_return result.token;
}

JSONValue NotesService::appleSignInBody(const QString &code, const std::optional<PersonName> &name,
                                        const std::optional<QString> &email)
{
    JSONValue::Object body{
        {u"provider"_s, JSONValue("apple")}, {u"code"_s, JSONValue(code)}, {u"flow"_s, JSONValue("native")}};
    if (auto id = bundleIdentifier())
        body[u"client_id"_s] = JSONValue(*id);
    JSONValue::Object user;
    if (name && (name->givenName || name->familyName)) {
        JSONValue::Object parts;
        if (name->givenName)
            parts[u"first_name"_s] = JSONValue(*name->givenName);
        if (name->familyName)
            parts[u"last_name"_s] = JSONValue(*name->familyName);
        user[u"name"_s] = JSONValue(std::move(parts));
    }
    if (email)
        user[u"email"_s] = JSONValue(*email);
    if (!user.empty())
        body[u"user"_s] = JSONValue(std::move(user));
    return JSONValue(std::move(body));
}

QCoro::Task<QString> NotesService::signInWithApple(QString code, std::optional<PersonName> name,
                                                   std::optional<QString> email, std::stop_token stop) const
{
    APIClient::RequestOptions options;
    options.body = appleSignInBody(code, name, email);
    const auto result = co_await m_client->request<TokenResult>(u"POST"_s, m_client->appPath(u"/auth/sign-in/code"_s),
                                                                std::move(options), std::move(stop));
    co_return result.token;
}

QCoro::Task<std::vector<AuthProvider>> NotesService::signInProviders(std::stop_token stop) const
{
    auto list = co_await m_client->request<AuthProviderList>(u"GET"_s, m_client->appPath(u"/auth/providers"_s), {},
                                                             std::move(stop));
    co_return std::move(list.providers);
}

QCoro::Task<std::optional<SessionInfo>> NotesService::session(std::stop_token stop) const
{
    try {
        co_return co_await m_client->request<std::optional<SessionInfo>>(
            u"GET"_s, m_client->appPath(u"/auth/session"_s), {}, std::move(stop));
    } catch (const APIError &error) {
        if (error.status() != 401)
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<void> NotesService::signOut(std::stop_token stop) const
{
    try {
        auto options = jsonBody({});
        co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/sign-out"_s), std::move(options),
                                              std::move(stop));
    } catch (...) {
        // Whatever the service says, the reader signs out locally.
    }
}

QCoro::Task<void> NotesService::deleteAccount(std::stop_token stop) const
{
    co_await m_client->request<EmptyBody>(u"DELETE"_s, m_client->appPath(u"/auth/account"_s), {}, std::move(stop));
}

QCoro::Task<void> NotesService::updateName(QString name, std::stop_token stop) const
{
    auto options = jsonBody({{u"name"_s, JSONValue(name)}});
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/update-user"_s), std::move(options),
                                          std::move(stop));
}

QCoro::Task<LegalDocument> NotesService::legal(LegalKind kind, std::stop_token stop) const
{
    auto result = co_await m_client->request<LegalDocumentResult>(
        u"GET"_s, m_client->appPath(u"/legal/"_s + kind.rawValue()), {}, std::move(stop));
    co_return std::move(result.document);
}

namespace {

struct Notices {
    std::vector<Notice> notices;
    static Notices fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<Notice>>(json, "notices")};
    }
};

JSONValue strings(const QStringList &values)
{
    return JSONValue::strings(std::vector<QString>(values.begin(), values.end()));
}

QString publicationPath(const APIClient &client, const QString &noteID)
{
    return client.appPath(u"/notes/artifacts/"_s + APIClient::pathSegment(noteID) + u"/publication"_s);
}

} // namespace

JSONValue NotesService::publishBody(const std::optional<QString> &authorName, const QStringList &topics,
                                    const QString &language, bool confirm)
{
    JSONValue::Object body{
        {u"topics"_s, strings(topics)}, {u"language"_s, JSONValue(language)}, {u"confirm"_s, JSONValue(confirm)}};
    if (authorName)
        body[u"author_name"_s] = JSONValue(*authorName);
    return JSONValue(std::move(body));
}

QCoro::Task<std::optional<Publication>> NotesService::publication(QString noteID, std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    try {
        auto found = co_await m_client->request<Publication>(u"GET"_s, path, {}, std::move(stop));
        co_return std::optional<Publication>(std::move(found));
    } catch (const APIError &error) {
        if (error.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<Publication> NotesService::publish(QString noteID, std::optional<QString> authorName, QStringList topics,
                                               QString language, bool confirm, std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    APIClient::RequestOptions options;
    options.body = publishBody(authorName, topics, language, confirm);
    co_return co_await m_client->request<Publication>(u"PUT"_s, path, std::move(options), std::move(stop));
}

QCoro::Task<Publication> NotesService::classify(QString noteID, QStringList topics, QString language,
                                                std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{u"topics"_s, strings(topics)}, {u"language"_s, JSONValue(language)}});
    co_return co_await m_client->request<Publication>(u"PATCH"_s, path, std::move(options), std::move(stop));
}

QCoro::Task<void> NotesService::unpublish(QString noteID, std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    co_await m_client->request<EmptyBody>(u"DELETE"_s, path, {}, std::move(stop));
}

QCoro::Task<Page<Publication>> NotesService::publications(std::optional<QString> cursor, std::stop_token stop) const
{
    co_return co_await m_client->page<Publication>(m_client->appPath(u"/notes/publications"_s), cursor, 50,
                                                   std::move(stop));
}

QCoro::Task<Reads> NotesService::reads(std::stop_token stop) const
{
    co_return co_await m_client->request<Reads>(u"GET"_s, m_client->appPath(u"/notes/publications/reads"_s), {},
                                                std::move(stop));
}

QCoro::Task<std::vector<Notice>> NotesService::notices(std::stop_token stop) const
{
    auto payload
        = co_await m_client->request<Notices>(u"GET"_s, m_client->appPath(u"/notes/notices"_s), {}, std::move(stop));
    co_return std::move(payload.notices);
}

QCoro::Task<void> NotesService::markNoticesRead(std::stop_token stop) const
{
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/notes/notices/read"_s), {}, std::move(stop));
}

QCoro::Task<std::optional<Author>> NotesService::author(std::stop_token stop) const
{
    try {
        auto found
            = co_await m_client->request<Author>(u"GET"_s, m_client->appPath(u"/notes/author"_s), {}, std::move(stop));
        co_return std::optional<Author>(std::move(found));
    } catch (const APIError &error) {
        if (error.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<Author> NotesService::setAuthor(QString name, std::stop_token stop) const
{
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{u"name"_s, JSONValue(name)}});
    co_return co_await m_client->request<Author>(u"PUT"_s, m_client->appPath(u"/notes/author"_s), std::move(options),
                                                 std::move(stop));
}

} // namespace PellarKit
