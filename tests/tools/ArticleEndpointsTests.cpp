#include "RawHttp.h"
#include "SampleServiceSuite.h"
#include "support/SampleService.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;
using PellarTest::SampleService;

namespace {

const std::string notes = "/v1/apps/pellar/notes";

struct Answer {
    int status = 0;
    json document;

    std::string errorCode() const { return document.at("error").at("code"); }
};

// One request over a raw socket, so the target reaches the service byte for
// byte ("%2F" and "%2B" included). The Host names the port: the service
// builds its addresses from it.
Answer exchange(const SampleService &service, const std::string &method, const std::string &target,
                const std::string &token = {}, const std::optional<std::string> &body = {})
{
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service.port())
        + "\r\nConnection: close\r\n";
    if (!token.empty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (body)
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body->size()) + "\r\n";
    request += "\r\n" + body.value_or("");

    const PellarTest::RawReply reply = PellarTest::sendRaw(service, request);
    return {reply.status, reply.document()};
}

std::string encoded(const std::string &text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

struct Walk {
    std::vector<json> items;
    int pages = 0;
};

// Follows next_cursor to the last page; every cursor must hold "+", "/" and
// "=", and goes back percent-encoded.
Walk walk(const SampleService &service, const std::string &path, const std::string &query,
          const std::string &token = {})
{
    Walk walk;
    std::optional<std::string> cursor;
    for (bool more = true; more; ++walk.pages) {
        if (walk.pages > 20) {
            ADD_FAILURE() << "paging does not end";
            break;
        }
        std::string target = path + (query.empty() ? "" : "?" + query);
        if (cursor)
            target += (query.empty() ? "?" : "&") + ("cursor=" + encoded(*cursor));
        const auto page = exchange(service, "GET", target, token);
        EXPECT_EQ(page.status, 200) << target << " " << page.document.dump();
        if (page.status != 200)
            break;
        for (const auto &item : page.document.at("data").at("items"))
            walk.items.push_back(item);
        const auto &pagination = page.document.at("meta").at("pagination");
        more = pagination.at("has_more");
        if (more) {
            cursor = pagination.at("next_cursor").get<std::string>();
            EXPECT_NE(cursor->find('+'), std::string::npos) << *cursor;
            EXPECT_NE(cursor->find('/'), std::string::npos) << *cursor;
            EXPECT_NE(cursor->find('='), std::string::npos) << *cursor;
        }
    }
    return walk;
}

std::set<std::string> ids(const std::vector<json> &items)
{
    std::set<std::string> found;
    for (const auto &item : items)
        found.insert(item.at("id"));
    return found;
}

using ArticleEndpointsTest = PellarTest::SampleServiceSuite;

TEST_F(ArticleEndpointsTest, feed_pagesThroughEveryArticle_acrossLanguagesAndTopics)
{
    const auto feed = walk(service(), notes + "/published", "lang=all");

    EXPECT_GE(feed.items.size(), 60u);
    EXPECT_GE(feed.pages, 4);
    EXPECT_EQ(ids(feed.items).size(), feed.items.size()) << "no article twice";
    std::set<std::string> languages;
    std::set<std::string> topics;
    for (std::size_t i = 0; i < feed.items.size(); ++i) {
        languages.insert(feed.items[i].at("language"));
        for (const auto &topic : feed.items[i].at("topics"))
            topics.insert(topic);
        if (i > 0) {
            EXPECT_GE(feed.items[i - 1].at("published_at"), feed.items[i].at("published_at")) << "newest first";
        }
    }
    for (const char *language : {"en", "zh-Hans", "zh-Hant", "ja", "ko", "de", "fr", "es"})
        EXPECT_TRUE(languages.contains(language)) << language;
    EXPECT_EQ(topics.size(), 19u);
}

TEST_F(ArticleEndpointsTest, feed_filtersByLanguageAndTopic_andNamesAMissedLanguage)
{
    struct Case {
        std::string query;
        json language;
        json missed;
        std::string topic;
        bool featured;
    };
    const std::vector<Case> cases = {
        {"lang=all", nullptr, nullptr, "", true},
        {"lang=ja", "ja", nullptr, "", true},
        {"lang=zh-Hans&topic=ai", "zh-Hans", nullptr, "ai", false},
        {"lang=zh-Hant&topic=dev", "zh-Hant", nullptr, "dev", false},
        {"lang=de&topic=business", "de", nullptr, "business", true},
        {"lang=sv", "en", "sv", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const auto page = exchange(service(), "GET", notes + "/published?" + c.query);
        ASSERT_EQ(page.status, 200) << page.document.dump();
        const auto &data = page.document.at("data");
        EXPECT_EQ(data.at("language"), c.language);
        EXPECT_EQ(data.at("missed"), c.missed);
        EXPECT_FALSE(data.at("items").empty());
        EXPECT_EQ(!data.at("featured").empty(), c.featured);
        for (const auto &list : {data.at("items"), data.at("featured")}) {
            for (const auto &item : list) {
                if (!c.language.is_null()) {
                    EXPECT_EQ(item.at("language"), c.language) << item.at("id");
                }
                if (!c.topic.empty()) {
                    const auto &topics = item.at("topics");
                    EXPECT_NE(std::find(topics.begin(), topics.end(), c.topic), topics.end()) << item.at("id");
                }
            }
        }
    }
}

TEST_F(ArticleEndpointsTest, author_pagesToTheEnd_withoutDuplicates)
{
    const auto pages = walk(service(), notes + "/authors/user-mira-okafor", "");

    EXPECT_GT(pages.pages, 3);
    EXPECT_EQ(ids(pages.items).size(), pages.items.size());
    for (const auto &item : pages.items)
        EXPECT_EQ(item.at("author_id"), "user-mira-okafor");
    const auto first = exchange(service(), "GET", notes + "/authors/user-mira-okafor");
    EXPECT_EQ(first.document.at("data").at("author").at("url"), "https://pellar.example/@mira/");
}

TEST_F(ArticleEndpointsTest, block_hidesAnAuthorFromThatReadersFeedOnly)
{
    const std::string author = "user-priya-nair";
    const auto authorsIn = [&](const std::string &token) {
        std::set<std::string> authors;
        for (const auto &item : walk(service(), notes + "/published", "lang=en", token).items)
            authors.insert(item.at("author_id"));
        return authors;
    };
    ASSERT_TRUE(authorsIn(readerToken).contains(author));

    EXPECT_EQ(exchange(service(), "PUT", notes + "/blocks/" + author, readerToken).status, 200);
    const auto blocked = exchange(service(), "GET", notes + "/blocks", readerToken).document.at("data").at("authors");
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked[0].at("user_id"), author);
    EXPECT_EQ(blocked[0].at("name"), "Priya Nair");
    EXPECT_FALSE(authorsIn(readerToken).contains(author));
    EXPECT_TRUE(authorsIn("").contains(author)) << "other readers still see the author";

    EXPECT_EQ(exchange(service(), "DELETE", notes + "/blocks/" + author, readerToken).status, 204);
    EXPECT_TRUE(authorsIn(readerToken).contains(author));
}

TEST_F(ArticleEndpointsTest, reportAndReadCount_areRecordedOnce)
{
    const std::string article = "art-canal-year";
    const auto report = exchange(service(), "POST", notes + "/published/" + article + "/reports", readerToken,
                                 R"({"reason": "spam", "detail": "广告"})");
    EXPECT_EQ(report.status, 201) << report.document.dump();
    EXPECT_EQ(exchange(service(), "GET", notes + "/published/" + article + "/read?via=app").status, 200);

    const auto reports = exchange(service(), "GET", "/__control/articles/reports").document;
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("article_id"), article);
    EXPECT_EQ(reports[0].at("reason"), "spam");
    EXPECT_EQ(reports[0].at("detail"), "广告");
    EXPECT_EQ(reports[0].at("user_id"), "user-reader-1");
    EXPECT_EQ(exchange(service(), "GET", "/__control/articles/reads").document, json({{article, {{"app", 1}}}}));

    const auto unknownReason
        = exchange(service(), "POST", notes + "/published/" + article + "/reports", "", R"({"reason": "Spam"})");
    EXPECT_EQ(unknownReason.status, 400);
    EXPECT_EQ(unknownReason.errorCode(), "VALIDATION_ERROR");
    EXPECT_EQ(unknownReason.document.at("error").at("details").at("issues").at(0).at("path"), json({"reason"}));
}

TEST_F(ArticleEndpointsTest, unknownIds_andIdsHoldingASlash_areNotFound)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GET", notes + "/published/art-missing"},
        {"GET", notes + "/published/art-canal-year%2Freports"},
        {"GET", notes + "/published/art-missing/read?via=app"},
        {"POST", notes + "/published/art-missing/reports"},
        {"POST", notes + "/published/art-canal-year%2Fread/reports"},
        {"GET", notes + "/authors/user-missing"},
        {"GET", notes + "/authors/user-mira-okafor%2F"},
        {"PUT", notes + "/blocks/user-missing"},
        {"PUT", notes + "/blocks/user-priya-nair%2Fx"},
        {"GET", notes + "/artifacts/00000000-0000-4000-8000-000000000000/publication"},
    };
    for (const auto &[method, target] : cases) {
        SCOPED_TRACE(method + " " + target);
        const auto answer
            = exchange(service(), method, target, readerToken,
                       method == "GET" ? std::nullopt : std::optional<std::string>(R"({"reason": "spam"})"));
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.errorCode(), "NOTES_NOT_FOUND");
    }
}

TEST_F(ArticleEndpointsTest, detail_servesTheAttachmentsItsMarkdownLinks)
{
    const auto detail = exchange(service(), "GET", notes + "/published/art-notes-search-engine").document.at("data");
    const std::string content = detail.at("content");
    for (const char *piece : {"```mermaid", "```swift", "```python", "```rust", "```sql", "$$", "- [x]", "|---"})
        EXPECT_NE(content.find(piece), std::string::npos) << piece;
    ASSERT_FALSE(detail.at("attachments").empty());
    for (const auto &attachment : detail.at("attachments")) {
        EXPECT_NE(content.find("(pellar:" + attachment.at("id").get<std::string>() + ")"), std::string::npos);
        const auto url = QUrl(QString::fromStdString(attachment.at("url")));
        EXPECT_EQ(url.port(), service().port());
        const auto file
            = exchange(service(), "GET", url.path(QUrl::FullyEncoded).toStdString() + "?" + url.query().toStdString());
        EXPECT_EQ(file.status, 200) << url.toString().toStdString();
    }
    EXPECT_FALSE(detail.at("next").empty());
    EXPECT_FALSE(detail.at("more").empty());
}

TEST_F(ArticleEndpointsTest, publishing_aNote_putsItInTheFeedUntilWithdrawn)
{
    const std::string note = "/artifacts/245be80c-3381-5210-aa29-39f08e9685ea/publication";
    const auto published = exchange(service(), "PUT", notes + note, readerToken,
                                    R"({"topics": ["literature"], "language": "en", "confirm": false})");
    ASSERT_EQ(published.status, 200) << published.document.dump();
    const std::string id = published.document.at("data").at("id");
    EXPECT_TRUE(ids(walk(service(), notes + "/published", "lang=en&topic=literature").items).contains(id));
    EXPECT_EQ(exchange(service(), "GET", notes + note, readerToken).document.at("data").at("status"), "published");

    EXPECT_EQ(exchange(service(), "DELETE", notes + note, readerToken).status, 204);
    EXPECT_EQ(exchange(service(), "GET", notes + "/published/" + id).status, 404);
}

TEST_F(ArticleEndpointsTest, publishing_refusesDeepOrHugeBodies_andNeverEchoesWhatItWasSent)
{
    const std::string note = notes + "/artifacts/245be80c-3381-5210-aa29-39f08e9685ea/publication";
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    const auto tooDeep = exchange(service(), "PUT", note, readerToken,
                                  R"({"topics": [)" + deep + R"(], "language": "en", "confirm": false})");
    EXPECT_EQ(tooDeep.status, 400);
    const auto tooLarge = exchange(service(), "PUT", note, readerToken,
                                   R"({"topics": ["literature"], "language": "en", "confirm": false, "x": ")"
                                       + std::string(9 << 20, 'x') + "\"}");
    EXPECT_EQ(tooLarge.status, 400);

    const auto refused
        = exchange(service(), "PUT", note, readerToken,
                   R"({"topics": [{"marker-7f3e": [1]}, "no-such-topic-9c1d", "literature", "literature"],)"
                   R"( "language": "en", "confirm": false})");
    ASSERT_EQ(refused.status, 400);
    EXPECT_EQ(refused.errorCode(), "VALIDATION_ERROR");
    // Two topics that are none, one given twice, and one too many.
    EXPECT_EQ(refused.document.at("error").at("details").at("issues").size(), 4u) << refused.document.dump();
    for (const char *sent : {"marker-7f3e", "no-such-topic-9c1d", "literature"})
        EXPECT_EQ(refused.document.dump().find(sent), std::string::npos) << sent << " came back";

    // The service is still there.
    EXPECT_EQ(exchange(service(), "GET", notes + "/report-reasons").status, 200);
}

} // namespace
