#include <PellarKit/articles/XArticleDetail.h>
#include <PellarKit/client/DecodingError.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notes/NoteText.h>

#include <QSet>

#include <support/DecodingRules.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::expectDecodingRules;

namespace {

const json card = json::parse(R"({
  "id": "a1", "url": "https://pellar.example/u/ann/hello", "title": "Hello", "summary": "S",
  "author_id": "u1", "author_name": "Ann", "language": "en", "topics": ["dev", "ai"],
  "agents": ["Claude"], "minutes": 4, "published_at": 1700000000, "unknown_key": {"ignored": true}
})");

json detailJSON()
{
    json detail = card;
    detail["updated_at"] = 1700086400;
    detail["content"] = "# Hello\nBody";
    detail["attachments"] = json::parse(R"([{"id": "x", "url": "https://h/x"}])");
    detail["next"] = json::array({card});
    detail["more"] = json::array();
    return detail;
}

TEST(XArticle, decodesEveryWireKey)
{
    const auto article = XArticle::fromJson(card);
    EXPECT_EQ(article.id, QStringLiteral("a1"));
    EXPECT_EQ(article.url, QStringLiteral("https://pellar.example/u/ann/hello"));
    EXPECT_EQ(article.title, QStringLiteral("Hello"));
    EXPECT_EQ(article.summary, QStringLiteral("S"));
    EXPECT_EQ(article.authorId, QStringLiteral("u1"));
    EXPECT_EQ(article.authorName, QStringLiteral("Ann"));
    EXPECT_EQ(article.language, QStringLiteral("en"));
    EXPECT_EQ(article.topics, (QStringList{QStringLiteral("dev"), QStringLiteral("ai")}));
    EXPECT_EQ(article.agents, QStringList{QStringLiteral("Claude")});
    EXPECT_EQ(article.minutes, 4);
    EXPECT_EQ(article.publishedAt, 1700000000);
}

TEST(XArticle, requiredAndOptionalKeys)
{
    expectDecodingRules<XArticle>(
        card, {"id", "url", "title", "summary", "author_id", "author_name", "language", "topics", "published_at"},
        {"agents", "minutes"},
        {{"id", 1},
         {"title", json::array()},
         {"topics", "dev"},
         {"topics", json::array({1})},
         {"agents", "Claude"},
         {"agents", json::array({nullptr})},
         {"minutes", "4"},
         {"minutes", 4.5},
         {"published_at", "1700000000"},
         {"published_at", 1.5}});

    json absent = card;
    absent.erase("agents");
    absent["minutes"] = nullptr;
    const auto article = XArticle::fromJson(absent);
    EXPECT_FALSE(article.agents.has_value());
    EXPECT_FALSE(article.minutes.has_value());
}

TEST(XArticle, equalityAndHashCoverEveryField)
{
    const auto a = XArticle::fromJson(card);
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.agents = std::nullopt;
    EXPECT_NE(a, b);
    auto c = a;
    c.minutes = std::nullopt;
    EXPECT_NE(a, c);
    EXPECT_EQ((QSet<XArticle>{a, b, c, a}).size(), 3);
}

struct WritersCase {
    const char *name;
    AppLanguage language;
    std::optional<std::vector<const char *>> agents;
    std::optional<const char *> expected;
};

void PrintTo(const WritersCase &c, std::ostream *out) { *out << c.name; }

class XArticleWriters : public ::testing::TestWithParam<WritersCase> { };

TEST_P(XArticleWriters, bylineFromAgents)
{
    const auto &c = GetParam();
    L10n::Override scope(c.language);
    auto article = XArticle::fromJson(card);
    if (c.agents) {
        QStringList agents;
        for (const char *agent : *c.agents)
            agents << QString::fromUtf8(agent);
        article.agents = agents;
    } else {
        article.agents = std::nullopt;
    }
    const auto writers = article.writers();
    ASSERT_EQ(writers.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(writers->toStdString(), *c.expected);
    }
}

using Agents = std::vector<const char *>;

INSTANTIATE_TEST_SUITE_P(
    X, XArticleWriters,
    ::testing::Values(WritersCase{"noList", AppLanguage::en, std::nullopt, std::nullopt},
                      WritersCase{"emptyList", AppLanguage::en, Agents{}, "Human-written"},
                      WritersCase{"onlyAgent", AppLanguage::en, Agents{"Agent"}, "AI-assisted"},
                      WritersCase{"onlyAgents", AppLanguage::en, Agents{"Agent", "Agent"}, "AI-assisted"},
                      WritersCase{"agentDropped", AppLanguage::en, Agents{"Agent", "Claude"}, "Claude"},
                      WritersCase{"agentIsCaseSensitive", AppLanguage::en, Agents{"agent"}, "agent"},
                      WritersCase{"twoNames", AppLanguage::en, Agents{"ChatGPT", "Claude"}, "ChatGPT and Claude"},
                      WritersCase{"threeNames", AppLanguage::en, Agents{"ChatGPT", "Claude", "Gemini"},
                                  "ChatGPT, Claude, and Gemini"},
                      WritersCase{"german", AppLanguage::de, Agents{"ChatGPT", "Claude"}, "ChatGPT und Claude"},
                      WritersCase{"french", AppLanguage::fr, Agents{"ChatGPT", "Claude"}, "ChatGPT et Claude"},
                      WritersCase{"japanese", AppLanguage::ja, Agents{"ChatGPT", "Claude"},
                                  "ChatGPT\xE3\x80\x81"
                                  "Claude"},
                      WritersCase{"chinese", AppLanguage::zhHans, Agents{"ChatGPT", "Claude"},
                                  "ChatGPT\xE5\x92\x8C"
                                  "Claude"},
                      WritersCase{"japanesePerson", AppLanguage::ja, Agents{},
                                  "\xE4\xBA\xBA\xE3\x81\x8C\xE5\x9F\xB7\xE7\xAD\x86"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XArticleDetail, decodesCardFieldsAndItsOwn)
{
    const auto detail = XArticleDetail::fromJson(detailJSON());
    EXPECT_EQ(detail.card(), XArticle::fromJson(card));
    EXPECT_EQ(detail.updatedAt, 1700086400);
    EXPECT_EQ(detail.content, QStringLiteral("# Hello\nBody"));
    ASSERT_EQ(detail.attachments.size(), 1u);
    EXPECT_EQ(detail.attachments[0].id, QStringLiteral("x"));
    EXPECT_EQ(detail.attachments[0].url, QStringLiteral("https://h/x"));
    ASSERT_EQ(detail.next.size(), 1u);
    EXPECT_EQ(detail.next[0], XArticle::fromJson(card));
    EXPECT_TRUE(detail.more.empty());
    EXPECT_EQ(qHash(detail), qHash(XArticleDetail::fromJson(detailJSON())));
}

TEST(XArticleDetail, requiredAndOptionalKeys)
{
    expectDecodingRules<XArticleDetail>(detailJSON(),
                                        {"id", "url", "title", "summary", "author_id", "author_name", "language",
                                         "topics", "published_at", "updated_at", "content", "attachments", "next",
                                         "more"},
                                        {"agents", "minutes"},
                                        {{"content", 1},
                                         {"attachments", json::object()},
                                         {"attachments", json::array({json::object({{"id", "x"}})})},
                                         {"next", json::array({1})},
                                         {"more", json::array({json::object()})},
                                         {"updated_at", "later"}});
}

const char *const known = "0123abcd-0123-4567-89ab-0123456789ab";

XArticleDetail detailWith(const QString &content, std::vector<XArticleDetail::Attachment> attachments)
{
    auto detail = XArticleDetail::fromJson(detailJSON());
    detail.title = QStringLiteral("Hello");
    detail.content = content;
    detail.attachments = std::move(attachments);
    return detail;
}

TEST(XArticleDetail, readableContentWithoutInternalLinksIsTheBody)
{
    const QString content = QStringLiteral("# Hello\n\nSee https://h/a and `https://h/b`.\n\n```\ncode\n```\n");
    const auto detail = detailWith(content, {});
    EXPECT_EQ(detail.readableContent(), NoteText::body(content, QStringLiteral("Hello")));
    EXPECT_EQ(detail.readableContent(), QStringLiteral("\nSee <https://h/a> and `https://h/b`.\n\n```\ncode\n```\n"));
}

struct ReadableCase {
    const char *name;
    const char *content;
    ImageSize size;
    const char *expected;
};

void PrintTo(const ReadableCase &c, std::ostream *out) { *out << c.name; }

class XArticleDetailReadable : public ::testing::TestWithParam<ReadableCase> { };

TEST_P(XArticleDetailReadable, attachmentLinksBecomeSafeAddresses)
{
    const auto &c = GetParam();
    auto replaceID = [](const char *text) {
        return QString::fromUtf8(text).replace(QStringLiteral("ID"), QString::fromLatin1(known));
    };
    const auto detail = detailWith(replaceID(c.content),
                                   {{QString::fromLatin1(known), QStringLiteral("https://h/f/1?sig=x")},
                                    {QString::fromLatin1(known), QStringLiteral("https://h/second")}});
    EXPECT_EQ(detail.readableContent(c.size), replaceID(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    X, XArticleDetailReadable,
    ::testing::Values(ReadableCase{"titleHeadingDroppedThenLinked", "# Hello\n![Chart](pellar:ID)", ImageSize::large,
                                   "![Chart](<https://h/f/1?sig=x>)"},
                      ReadableCase{"smallImage", "![Chart](pellar:ID)", ImageSize::small,
                                   "![Chart](<https://h/f/1?sig=x&size=small>)"},
                      ReadableCase{"plainLinkNeverSized", "[Manual](pellar:ID)", ImageSize::small,
                                   "[Manual](<https://h/f/1?sig=x>)"},
                      ReadableCase{"missingAttachmentKeepsText", "![Gone](pellar:ffffffff-0123-4567-89ab-0123456789ab)",
                                   ImageSize::large, "Gone"},
                      ReadableCase{"inCodeUntouched", "`[a](pellar:ID)`\n```\n[a](pellar:ID)\n```", ImageSize::large,
                                   "`[a](pellar:ID)`\n```\n[a](pellar:ID)\n```"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XArticleDetail, readableContentRefusesAddressesThatAreNotWebAddresses)
{
    const QString link = QStringLiteral("[click](pellar:") + QString::fromLatin1(known) + QLatin1Char(')');
    EXPECT_EQ(detailWith(link, {{QString::fromLatin1(known), QStringLiteral("javascript:alert(1)")}}).readableContent(),
              QStringLiteral("click"));
    EXPECT_EQ(
        detailWith(link, {{QString::fromLatin1(known), QStringLiteral("https://h/x>)<script>")}}).readableContent(),
        QStringLiteral("[click](<https://h/x%3E%29%3Cscript%3E>)"));
}

} // namespace
