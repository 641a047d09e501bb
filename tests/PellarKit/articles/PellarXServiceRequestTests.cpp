#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/notesservice/NotesService.h>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

std::shared_ptr<APIClient> offlineClient()
{
    return std::make_shared<APIClient>(ServerEnvironment::production(), nullptr, [] { return std::nullopt; });
}

struct ListingCase {
    std::optional<QString> language;
    std::optional<QString> topic;
    std::optional<QString> cursor;
    const char *expected;
};

TEST(PellarXServiceRequests, listingQueryOrderAndEncoding)
{
    const PellarXService service(offlineClient());
    const ListingCase cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "/v1/apps/pellar/notes/published?lang=all"},
        {QStringLiteral("zh-Hans"), QStringLiteral("ai"), QStringLiteral("ab+c/d=="),
         "/v1/apps/pellar/notes/published?lang=zh-Hans&topic=ai&cursor=ab%2Bc/d=="},
        {QStringLiteral("en"), std::nullopt, QStringLiteral("x y&z#"),
         "/v1/apps/pellar/notes/published?lang=en&cursor=x%20y%26z%23"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(service.listingPath(c.language, c.topic, c.cursor), QString::fromUtf8(c.expected));
}

TEST(PellarXServiceRequests, authorPathsHaveNoQueryWithoutACursorAndOneSegmentPerId)
{
    const PellarXService service(offlineClient());
    EXPECT_EQ(service.authorPath(QStringLiteral("u-1"), std::nullopt),
              QStringLiteral("/v1/apps/pellar/notes/authors/u-1"));
    EXPECT_EQ(service.authorPath(QStringLiteral("u-1"), QStringLiteral("c+")),
              QStringLiteral("/v1/apps/pellar/notes/authors/u-1?cursor=c%2B"));
    EXPECT_EQ(service.authorPath(QStringLiteral("../blocks"), std::nullopt),
              QStringLiteral("/v1/apps/pellar/notes/authors/..%2Fblocks"));
    EXPECT_THROW(service.authorPath(QStringLiteral(".."), std::nullopt), APIError);
}

TEST(PellarXServiceRequests, reportBodyKeepsTheFirstThousandCharacters)
{
    EXPECT_EQ(PellarXService::reportBody(XReportReason::spam, std::nullopt).serialized(),
              QByteArray(R"({"reason":"spam"})"));
    EXPECT_EQ(PellarXService::reportBody(XReportReason::spam, QString()).serialized(),
              QByteArray(R"({"reason":"spam"})"));

    const QString long1200 = QString(1200, QLatin1Char('a'));
    const auto body = PellarXService::reportBody(XReportReason::other, long1200);
    EXPECT_EQ(body[QStringLiteral("detail")].stringValue()->size(), 1000);

    // A family emoji is one character of seven code units: a thousand of
    // them are kept whole, never cut inside one.
    const QString family = QStringLiteral("👨‍👩‍👧");
    QString emoji;
    for (int i = 0; i < 1001; ++i)
        emoji += family;
    const auto kept = *PellarXService::reportBody(XReportReason::other, emoji)[QStringLiteral("detail")].stringValue();
    EXPECT_EQ(kept.size(), family.size() * 1000);
    const QString short10 = QStringLiteral("ten chars!");
    EXPECT_EQ(PellarXService::reportBody(XReportReason::other, short10)[QStringLiteral("detail")].stringValue(),
              short10);
}

TEST(PublishingRequests, publishBodySendsTheAuthorNameOnlyWhenGiven)
{
    EXPECT_EQ(NotesService::publishBody(std::nullopt, {}, QStringLiteral("en"), false).serialized(),
              QByteArray(R"({"confirm":false,"language":"en","topics":[]})"));
    EXPECT_EQ(NotesService::publishBody(QStringLiteral("Ada"), {QStringLiteral("ai"), QStringLiteral("code")},
                                        QStringLiteral("ja"), true)
                  .serialized(),
              QByteArray(R"({"author_name":"Ada","confirm":true,"language":"ja","topics":["ai","code"]})"));
}

} // namespace
