#include "PellarXService.h"

#include <PellarKit/localization/Graphemes.h>

using namespace Qt::StringLiterals;

namespace PellarKit {

namespace {

struct Listed {
    std::vector<XArticle> items;
    std::optional<QString> language;
    std::optional<QString> missed;
    QStringList topics;
    std::vector<XArticle> featured;

    static Listed fromJson(const nlohmann::json &json)
    {
        const auto topics = Decode::required<std::vector<QString>>(json, "topics");
        return {Decode::required<std::vector<XArticle>>(json, "items"), Decode::optional<QString>(json, "language"),
                Decode::optional<QString>(json, "missed"), QStringList(topics.begin(), topics.end()),
                Decode::required<std::vector<XArticle>>(json, "featured")};
    }
};

struct AuthorPayload {
    XAuthorPage::Author author;
    std::vector<XArticle> items;

    static AuthorPayload fromJson(const nlohmann::json &json)
    {
        return {Decode::required<XAuthorPage::Author>(json, "author"),
                Decode::required<std::vector<XArticle>>(json, "items")};
    }
};

struct BlockedList {
    std::vector<XBlockedAuthor> authors;

    static BlockedList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<XBlockedAuthor>>(json, "authors")};
    }
};

// The reads that signed-out readers make as well.
APIClient::RequestOptions publicCall() { return APIClient::RequestOptions::withSignInOptional(); }

} // namespace

PellarXService::PellarXService(std::shared_ptr<APIClient> client)
    : m_client(std::move(client))
{
}

QString PellarXService::listingPath(const std::optional<QString> &language, const std::optional<QString> &topic,
                                    const std::optional<QString> &cursor) const
{
    APIClient::QueryItems items{{u"lang"_s, language.value_or(u"all"_s)}};
    if (topic)
        items.emplace_back(u"topic"_s, *topic);
    if (cursor)
        items.emplace_back(u"cursor"_s, *cursor);
    return m_client->appPath(u"/notes/published"_s) + APIClient::querySuffix(items);
}

QString PellarXService::authorPath(const QString &id, const std::optional<QString> &cursor) const
{
    APIClient::QueryItems items;
    if (cursor)
        items.emplace_back(u"cursor"_s, *cursor);
    return m_client->appPath(u"/notes/authors/"_s + APIClient::pathSegment(id)) + APIClient::querySuffix(items);
}

JSONValue PellarXService::reportBody(XReportReason reason, const std::optional<QString> &detail)
{
    JSONValue::Object body{{u"reason"_s, JSONValue(reason.rawValue())}};
    if (detail && !detail->isEmpty())
        body[u"detail"_s] = JSONValue(Graphemes::first(*detail, xReportDetailMax));
    return JSONValue(std::move(body));
}

QCoro::Task<XListing> PellarXService::listing(std::optional<QString> language, std::optional<QString> topic,
                                              std::optional<QString> cursor, std::stop_token stop) const
{
    const QString path = listingPath(language, topic, cursor);
    auto reply = co_await m_client->pagedRequest<Listed>(path, std::move(stop), publicCall());
    XListing listing{std::move(reply.payload.items),
                     std::move(reply.payload.language),
                     std::move(reply.payload.missed),
                     std::move(reply.payload.topics),
                     std::move(reply.payload.featured),
                     std::move(reply.nextCursor),
                     reply.hasMore};
    co_return listing;
}

QCoro::Task<XArticleDetail> PellarXService::article(QString id, std::stop_token stop) const
{
    const QString path = m_client->appPath(u"/notes/published/"_s + APIClient::pathSegment(id));
    co_return co_await m_client->request<XArticleDetail>(u"GET"_s, path, publicCall(), std::move(stop));
}

QCoro::Task<XAuthorPage> PellarXService::author(QString id, std::optional<QString> cursor, std::stop_token stop) const
{
    const QString path = authorPath(id, cursor);
    auto reply = co_await m_client->pagedRequest<AuthorPayload>(path, std::move(stop), publicCall());
    XAuthorPage page{std::move(reply.payload.author), std::move(reply.payload.items), std::move(reply.nextCursor),
                     reply.hasMore};
    co_return page;
}

QCoro::Task<void> PellarXService::report(QString id, XReportReason reason, std::optional<QString> detail,
                                         std::stop_token stop) const
{
    const QString path = m_client->appPath(u"/notes/published/"_s + APIClient::pathSegment(id) + u"/reports"_s);
    APIClient::RequestOptions options;
    options.body = reportBody(reason, detail);
    co_await m_client->request<EmptyBody>(u"POST"_s, path, std::move(options), std::move(stop));
}

QCoro::Task<void> PellarXService::countRead(QString id, std::stop_token stop) const
{
    try {
        const QString path
            = m_client->appPath(u"/notes/published/"_s + APIClient::pathSegment(id) + u"/read?via=app"_s);
        co_await m_client->request<EmptyBody>(u"GET"_s, path, publicCall(), std::move(stop));
    } catch (...) {
        // Read counts are best effort.
    }
}

QCoro::Task<XGetPellar> PellarXService::getPellar(XPellarEntry from, bool opened, std::stop_token stop) const
{
    QString path = m_client->appPath(u"/notes/get-pellar?from="_s + from.rawValue());
    if (opened)
        path += u"&opened=true"_s;
    co_return co_await m_client->request<XGetPellar>(u"GET"_s, path, publicCall(), std::move(stop));
}

QCoro::Task<std::vector<XBlockedAuthor>> PellarXService::blocked(std::stop_token stop) const
{
    auto list
        = co_await m_client->request<BlockedList>(u"GET"_s, m_client->appPath(u"/notes/blocks"_s), {}, std::move(stop));
    co_return std::move(list.authors);
}

QCoro::Task<void> PellarXService::block(QString id, std::stop_token stop) const
{
    const QString path = m_client->appPath(u"/notes/blocks/"_s + APIClient::pathSegment(id));
    co_await m_client->request<EmptyBody>(u"PUT"_s, path, {}, std::move(stop));
}

QCoro::Task<void> PellarXService::unblock(QString id, std::stop_token stop) const
{
    const QString path = m_client->appPath(u"/notes/blocks/"_s + APIClient::pathSegment(id));
    co_await m_client->request<EmptyBody>(u"DELETE"_s, path, {}, std::move(stop));
}

} // namespace PellarKit
