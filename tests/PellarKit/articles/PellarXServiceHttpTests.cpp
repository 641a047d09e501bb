#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/notesservice/NotesService.h>

#include <support/ServiceTest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

using namespace PellarKit;
using PellarTest::await;

namespace {

class PellarXServiceHttp : public PellarTest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        client = makeClient();
        reader = std::make_unique<PellarXService>(client);
    }

    // Signs in as the sample service's reader, who may block and report.
    void signIn()
    {
        service().addToken(QStringLiteral("reader-token"), QStringLiteral("user-reader-1"));
        token = QStringLiteral("reader-token");
    }

    std::vector<PellarTest::LoggedRequest> sentTo(const QString &pathPart) const
    {
        std::vector<PellarTest::LoggedRequest> matching;
        for (auto &request : service().requests()) {
            if (request.target.contains(pathPart))
                matching.push_back(std::move(request));
        }
        return matching;
    }

    std::shared_ptr<APIClient> client;
    std::unique_ptr<PellarXService> reader;
};

TEST_F(PellarXServiceHttp, theFeedPagesToTheEndWithoutDuplicates)
{
    std::set<QString> ids;
    std::optional<QString> cursor;
    int pages = 0;
    do {
        const auto listing = await(reader->listing(std::nullopt, std::nullopt, cursor));
        for (const auto &article : listing.items)
            EXPECT_TRUE(ids.insert(article.id).second) << "duplicate " << article.id.toStdString();
        if (pages == 0) {
            EXPECT_FALSE(listing.topics.isEmpty());
            EXPECT_FALSE(listing.featured.empty());
        }
        cursor = listing.nextCursor;
        ASSERT_EQ(listing.hasMore, cursor.has_value());
        ASSERT_LT(++pages, 50);
    } while (cursor);
    EXPECT_GE(ids.size(), 60u);
    EXPECT_GT(pages, 2);
    // Cursors hold "+", which must travel escaped.
    for (const auto &request : sentTo(QStringLiteral("/notes/published")))
        EXPECT_FALSE(request.target.contains(QLatin1Char('+'))) << request.target.toStdString();
}

TEST_F(PellarXServiceHttp, aLanguageAndTopicFilterTheFeed)
{
    const auto japanese = await(reader->listing(QStringLiteral("ja"), std::nullopt, std::nullopt));
    ASSERT_FALSE(japanese.items.empty());
    for (const auto &article : japanese.items)
        EXPECT_EQ(article.language, QStringLiteral("ja"));
    const auto dev = await(reader->listing(QStringLiteral("en"), QStringLiteral("dev"), std::nullopt));
    for (const auto &article : dev.items)
        EXPECT_TRUE(article.topics.contains(QStringLiteral("dev")));
    const auto swedish = await(reader->listing(QStringLiteral("sv"), std::nullopt, std::nullopt));
    EXPECT_EQ(swedish.missed, QStringLiteral("sv"));
}

TEST_F(PellarXServiceHttp, anArticleWithEverythingInIt)
{
    const auto article = await(reader->article(QStringLiteral("art-notes-search-engine")));
    EXPECT_EQ(article.id, QStringLiteral("art-notes-search-engine"));
    EXPECT_FALSE(article.attachments.empty());
    const QString content = article.readableContent();
    EXPECT_TRUE(content.contains(QLatin1String("```")));
    EXPECT_FALSE(content.contains(QLatin1String("pellar:"))) << "attachment links are rewritten to addresses";
    EXPECT_TRUE(await(reader->article(QStringLiteral("art-shell-handbook"))).content.size() > 150'000);
}

TEST_F(PellarXServiceHttp, unknownAndCraftedIdsAreNotFound)
{
    for (const char *id : {"no-such-article", "../blocks", "art-notes-search-engine/reports"}) {
        const auto error = errorOf(reader->article(QString::fromUtf8(id)));
        EXPECT_EQ(error.status(), 404) << id;
        EXPECT_TRUE(error.isGone()) << id;
    }
    EXPECT_EQ(errorOf(reader->article(QStringLiteral(".."))).code(), QStringLiteral("BAD_URL"));
}

TEST_F(PellarXServiceHttp, anAuthorPagesToTheEnd)
{
    std::set<QString> ids;
    std::optional<QString> cursor;
    int pages = 0;
    do {
        const auto page = await(reader->author(QStringLiteral("user-mira-okafor"), cursor));
        EXPECT_EQ(page.author.userId, QStringLiteral("user-mira-okafor"));
        for (const auto &article : page.items) {
            EXPECT_TRUE(ids.insert(article.id).second);
            EXPECT_EQ(article.authorId, QStringLiteral("user-mira-okafor"));
        }
        cursor = page.nextCursor;
        ASSERT_LT(++pages, 20);
    } while (cursor);
    EXPECT_EQ(ids.size(), 32u);
    EXPECT_GE(pages, 4);
    const auto first = sentTo(QStringLiteral("/notes/authors/"));
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(first.front().target.contains(QLatin1Char('?')));
}

TEST_F(PellarXServiceHttp, aPageWithMoreButNoCursorEndsPaging)
{
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/authors/user-mira-okafor","kind":"status","status":200,)"
                          R"("body":{"data":{"author":{"user_id":"u","name":"N","url":"https://x"},"items":[]},)"
                          R"("meta":{"pagination":{"has_more":true}}}})"));
    const auto page = await(reader->author(QStringLiteral("user-mira-okafor"), std::nullopt));
    EXPECT_TRUE(page.hasMore);
    EXPECT_FALSE(page.nextCursor.has_value());
}

TEST_F(PellarXServiceHttp, blockingHidesAnAuthorAndArrivesOnce)
{
    signIn();
    const QString author = QStringLiteral("user-mira-okafor");
    await(reader->block(author));
    const auto blocked = await(reader->blocked());
    ASSERT_EQ(blocked.size(), 1u);
    EXPECT_EQ(blocked.front().userId, author);
    EXPECT_EQ(sentTo(QStringLiteral("/notes/blocks/user-mira-okafor")).size(), 1u);

    std::optional<QString> cursor;
    do {
        const auto listing = await(reader->listing(std::nullopt, std::nullopt, cursor));
        for (const auto &article : listing.items)
            EXPECT_NE(article.authorId, author);
        cursor = listing.nextCursor;
    } while (cursor);

    await(reader->unblock(author));
    EXPECT_TRUE(await(reader->blocked()).empty());
    token.reset();
    EXPECT_EQ(errorOf(reader->blocked()).status(), 401);
}

TEST_F(PellarXServiceHttp, aReportAndAReadArriveOnce)
{
    signIn();
    const QString id = QStringLiteral("art-compound-interest-math");
    await(reader->report(id, XReportReason::spam, QStringLiteral("Looks like an advert.")));
    await(reader->countRead(id));

    const auto reports = sentTo(id + QStringLiteral("/reports"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().body, QByteArray(R"({"detail":"Looks like an advert.","reason":"spam"})"));
    const auto reads = sentTo(id + QStringLiteral("/read"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads.front().target.endsWith(QLatin1String("/read?via=app")));

    EXPECT_EQ(errorOf(reader->report(QStringLiteral("no-such"), XReportReason::other, std::nullopt)).status(), 404);
}

TEST_F(PellarXServiceHttp, readCountsNeverFail)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/published/*","kind":"close_mid_body"})"));
    EXPECT_NO_THROW(await(reader->countRead(QStringLiteral("art-compound-interest-math"))));
    EXPECT_NO_THROW(await(reader->countRead(QStringLiteral(".."))));
}

TEST_F(PellarXServiceHttp, getTheApp)
{
    const auto record = await(reader->getPellar(XPellarEntry::macAbout, false));
    EXPECT_FALSE(record.webUrl.isEmpty());
    await(reader->getPellar(XPellarEntry::macArticle, true));
    const auto sent = sentTo(QStringLiteral("/notes/get-pellar"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].target.endsWith(QLatin1String("?from=mac_about")));
    EXPECT_TRUE(sent[1].target.endsWith(QLatin1String("?from=mac_article&opened=true")));
}

TEST_F(PellarXServiceHttp, publishingRoundTrip)
{
    signIn();
    const NotesService notes(client);
    const QString note = QStringLiteral("245be80c-3381-5210-aa29-39f08e9685ea");
    EXPECT_FALSE(await(notes.publication(note)).has_value());
    const auto published
        = await(notes.publish(note, std::nullopt, {QStringLiteral("dev")}, QStringLiteral("en"), false));
    EXPECT_EQ(published.artifactId, note);
    EXPECT_TRUE(await(notes.publication(note)).has_value());
    const auto reclassified = await(notes.classify(note, {QStringLiteral("ai")}, QStringLiteral("en")));
    EXPECT_EQ(reclassified.topics, QStringList{QStringLiteral("ai")});
    const auto page = await(notes.publications(std::nullopt));
    EXPECT_FALSE(page.items.empty());
    EXPECT_NO_THROW(await(notes.reads()));
    EXPECT_NO_THROW(await(notes.notices()));
    EXPECT_NO_THROW(await(notes.markNoticesRead()));
    await(notes.unpublish(note));
    EXPECT_FALSE(await(notes.publication(note)).has_value());

    EXPECT_TRUE(await(notes.author()).has_value());
    token = QStringLiteral("quiet-token");
    service().addToken(QStringLiteral("quiet-token"), QStringLiteral("user-quiet"));
    EXPECT_FALSE(await(notes.author()).has_value());
    const auto held = errorOf(notes.publish(QStringLiteral("219d042f-1a2b-59d8-beba-42a1dfd63393"), std::nullopt,
                                            {QStringLiteral("dev")}, QStringLiteral("en"), false));
    EXPECT_NE(held.status(), 200);
}

} // namespace
