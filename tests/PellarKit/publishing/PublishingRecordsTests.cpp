#include <PellarKit/client/APIError.h>
#include <PellarKit/client/DecodingError.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Author.h>
#include <PellarKit/publishing/Notice.h>
#include <PellarKit/publishing/Publication.h>
#include <PellarKit/publishing/PublishFinding.h>
#include <PellarKit/publishing/Reads.h>

#include <QSet>
#include <QUrlQuery>

#include <support/DecodingRules.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::expectDecodingRules;
using PellarTest::WrongType;

namespace {

const json publicationJSON = json::parse(R"({
  "id": "p1", "url": "https://pellar.example/u/ann/hello-world", "artifact_id": "n1", "revision": 3,
  "title": "Hello", "summary": "S", "status": "live", "language": "en", "topics": ["dev"],
  "agents": ["Claude"], "published_at": 10, "updated_at": 20
})");

TEST(PublishPublication, decodesEveryWireKey)
{
    const auto p = Publication::fromJson(publicationJSON);
    EXPECT_EQ(p.id, QStringLiteral("p1"));
    EXPECT_EQ(p.artifactId, QStringLiteral("n1"));
    EXPECT_EQ(p.revision, 3);
    EXPECT_EQ(p.summary, QStringLiteral("S"));
    EXPECT_EQ(p.topics, QStringList{QStringLiteral("dev")});
    EXPECT_EQ(p.agents, QStringList{QStringLiteral("Claude")});
    EXPECT_EQ(p.publishedAt, 10);
    EXPECT_EQ(p.updatedAt, 20);
    expectDecodingRules<Publication>(
        publicationJSON,
        {"id", "url", "artifact_id", "revision", "title", "status", "language", "topics", "published_at", "updated_at"},
        {"summary", "agents"},
        {{"revision", "3"}, {"revision", 3.5}, {"summary", 1}, {"topics", json::array({true})}, {"agents", "x"}});
}

TEST(PublishPublication, statusWordsAreExact)
{
    struct Case {
        const char *status;
        bool removed;
        bool held;
    };
    for (const auto &c : {Case{"removed", true, false}, Case{"held", false, true}, Case{"Removed", false, false},
                          Case{"HELD", false, false}, Case{"live", false, false}}) {
        auto p = Publication::fromJson(publicationJSON);
        p.status = QString::fromLatin1(c.status);
        EXPECT_EQ(p.isRemoved(), c.removed) << c.status;
        EXPECT_EQ(p.isHeld(), c.held) << c.status;
    }
}

TEST(PublishPublication, authorPageDropsTheArticleSegment)
{
    struct Case {
        const char *url;
        std::optional<const char *> page;
    };
    for (const auto &c : {Case{"https://pellar.example/u/ann/hello-world", "https://pellar.example/u/ann/"},
                          Case{"https://pellar.example/u/ann/hello-world/", "https://pellar.example/u/ann/"},
                          Case{"https://pellar.example/u/ann/slug?ref=x#top", "https://pellar.example/u/ann/"},
                          Case{"not a url", std::nullopt}, Case{"http://[::1", std::nullopt}, Case{"", std::nullopt}}) {
        auto p = Publication::fromJson(publicationJSON);
        p.url = QString::fromLatin1(c.url);
        const auto page = p.authorPage();
        ASSERT_EQ(page.has_value(), c.page.has_value()) << c.url;
        if (page) {
            EXPECT_EQ(page->toString().toStdString(), *c.page);
        }
    }
}

TEST(PublishAuthor, decodesEveryWireKey)
{
    const json valid = json::parse(
        R"({"user_id":"u","name":"Ann","url":"https://p/u/ann","renamed_at":5,"can_rename_at":6,"banned":false,"created_at":1})");
    const auto author = Author::fromJson(valid);
    EXPECT_EQ(author.userId, QStringLiteral("u"));
    EXPECT_EQ(author.name, QStringLiteral("Ann"));
    EXPECT_EQ(author.url, QStringLiteral("https://p/u/ann"));
    EXPECT_EQ(author.renamedAt, 5);
    EXPECT_EQ(author.canRenameAt, 6);
    EXPECT_FALSE(author.banned);
    EXPECT_EQ(author.createdAt, 1);
    expectDecodingRules<Author>(valid, {"user_id", "name", "url", "can_rename_at", "banned", "created_at"},
                                {"renamed_at"}, {{"banned", 0}, {"renamed_at", "5"}, {"can_rename_at", true}});
    EXPECT_EQ((QSet<Author>{author, author}).size(), 1);
}

class PublishReads : public ::testing::Test {
protected:
    Reads reads = Reads::fromJson(json::parse(R"({"available":true,"window_days":30,"reads":[
        {"publication_id":"a","reads":0},{"publication_id":"b","reads":1},{"publication_id":"c","reads":2},
        {"publication_id":"c","reads":9}]})"));
};

TEST_F(PublishReads, decodingRules)
{
    expectDecodingRules<Reads>(json::parse(R"({"available":true,"window_days":30,"reads":[]})"),
                               {"available", "window_days", "reads"}, {},
                               {{"available", "yes"}, {"reads", json::array({json::object({{"reads", 1}})})}});
}

TEST_F(PublishReads, textPerPublication)
{
    struct Case {
        AppLanguage language;
        const char *id;
        std::optional<const char *> text;
    };
    for (const auto &c : {
             Case{AppLanguage::en, "a", "No reads in the last 30 days"},
             Case{AppLanguage::en, "b", "1 read in the last 30 days"},
             Case{AppLanguage::en, "c", "2 reads in the last 30 days"},
             Case{AppLanguage::en, "missing", std::nullopt},
             Case{AppLanguage::fr, "b", "1 lecture au cours des 30 derniers jours"},
             Case{AppLanguage::de, "c", "2 Aufrufe in den letzten 30 Tagen"},
             Case{AppLanguage::ja, "b", "過去 30 日間で 1 回読まれました"},
         }) {
        L10n::Override scope(c.language);
        const auto text = reads.text(QString::fromLatin1(c.id));
        ASSERT_EQ(text.has_value(), c.text.has_value()) << c.id;
        if (c.text) {
            EXPECT_EQ(text->toStdString(), *c.text);
        }
    }
}

TEST_F(PublishReads, unavailableCountsHaveNoText)
{
    reads.available = false;
    EXPECT_FALSE(reads.text(QStringLiteral("c")).has_value());
}

Notice notice(const char *kind, std::optional<Notice::Article> publication = std::nullopt,
              std::optional<QString> rule = std::nullopt, std::optional<std::int64_t> strikes = std::nullopt,
              std::optional<QString> cause = std::nullopt)
{
    return {QStringLiteral("n1"),
            QString::fromLatin1(kind),
            std::move(publication),
            std::move(rule),
            strikes,
            std::move(cause),
            0,
            false};
}

const Notice::Article article{QStringLiteral("a1"), QStringLiteral("Hello")};

TEST(PublishNotice, decodingRules)
{
    const json valid = json::parse(R"({"id":"n","kind":"removed","publication":{"id":"a","title":"T"},
        "rule":"spam","strikes":2,"cause":"strikes","created_at":3,"read":false})");
    const auto decoded = Notice::fromJson(valid);
    EXPECT_EQ(decoded.publication, (Notice::Article{QStringLiteral("a"), QStringLiteral("T")}));
    EXPECT_EQ(decoded.strikes, 2);
    EXPECT_EQ(decoded.cause, QStringLiteral("strikes"));
    expectDecodingRules<Notice>(valid, {"id", "kind", "created_at", "read"},
                                {"publication", "rule", "strikes", "cause"},
                                {{"publication", "a"},
                                 {"publication", json::object({{"id", "a"}})},
                                 {"strikes", "2"},
                                 {"read", 1},
                                 {"kind", json::array()}});
    // An unknown kind is text, never a decoding failure.
    json other = valid;
    other["kind"] = "something-new";
    EXPECT_NO_THROW(Notice::fromJson(other));
}

struct NoticeCase {
    const char *name;
    AppLanguage language;
    Notice notice;
    const char *expected;
};

void PrintTo(const NoticeCase &c, std::ostream *out) { *out << c.name; }

class PublishNoticeText : public ::testing::TestWithParam<NoticeCase> { };

TEST_P(PublishNoticeText, sentencesFromTheKind)
{
    const auto &c = GetParam();
    L10n::Override scope(c.language);
    EXPECT_EQ(c.notice.text().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Publish, PublishNoticeText,
    ::testing::Values(
        NoticeCase{"removedOneSentence", AppLanguage::en, notice("removed", article, QStringLiteral("spam")),
                   "Your article “Hello” was taken down for spam."},
        NoticeCase{"removedWithStrikes", AppLanguage::en, notice("removed", article, QStringLiteral("spam"), 2),
                   "Your article “Hello” was taken down for spam. Your account now has 2 strikes."},
        NoticeCase{"removedWithOneStrike", AppLanguage::en, notice("removed", article, QStringLiteral("hate"), 1),
                   "Your article “Hello” was taken down for hateful content. Your account now has one strike."},
        NoticeCase{"removedUnknownRule", AppLanguage::en, notice("removed", article, QStringLiteral("novel-rule")),
                   "Your article “Hello” was taken down for breaking the community rules."},
        NoticeCase{"removedWithoutRule", AppLanguage::en, notice("removed", article),
                   "Your article “Hello” was taken down for breaking the community rules."},
        NoticeCase{"removedChineseRunsTogether", AppLanguage::zhHans,
                   notice("removed", article, QStringLiteral("spam"), 2),
                   "你的文章《Hello》因垃圾信息已被下架。你的账号目前累计 2 次警告。"},
        NoticeCase{"bannedZeroTolerance", AppLanguage::en, notice("banned", article, QStringLiteral("scam")),
                   "Your article “Hello” was taken down for scams or fraud, which closes publishing to you at once. "
                   "Your notes stay as they are, and you can appeal if you think this is a mistake."},
        NoticeCase{
            "bannedByStrikes", AppLanguage::en,
            notice("banned", article, QStringLiteral("scam"), 3, QStringLiteral("strikes")),
            "Your article “Hello” was taken down for scams or fraud, and with that your strikes have closed "
            "publishing to you. Your notes stay as they are, and you can appeal if you think this is a mistake."},
        NoticeCase{"bannedManualWithRule", AppLanguage::en, notice("banned", std::nullopt, QStringLiteral("copyright")),
                   "Publishing has been closed to you for copyright infringement. Your notes stay as they are, and you "
                   "can appeal if you think this is a mistake."},
        NoticeCase{"bannedManualPlain", AppLanguage::en, notice("banned"),
                   "Publishing has been closed to you. Your notes stay as they are, and you can appeal if you think "
                   "this is a mistake."},
        NoticeCase{"bannedJapaneseRunsTogether", AppLanguage::ja, notice("banned"),
                   "今後は記事を公開できません。ノートはこれまでどおり使えます。誤りだと思われる場合は異議を申し立てら"
                   "れます。"},
        NoticeCase{"restored", AppLanguage::en, notice("restored", article), "Your article “Hello” is public again."},
        NoticeCase{"unknownKind", AppLanguage::en, notice("something-new", article),
                   "There is news about your published articles."},
        // Service words must not reach the sentence keys of other kinds.
        NoticeCase{"kindNamingAnotherKey", AppLanguage::en, notice("banned.rest"),
                   "There is news about your published articles."},
        NoticeCase{"kindStrikes", AppLanguage::en, notice("strikes"), "There is news about your published articles."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PublishNotice, joinedSentences)
{
    using S = std::vector<std::optional<QString>>;
    struct Case {
        S sentences;
        const char *expected;
    };
    for (const auto &c : {
             Case{{}, ""},
             Case{{std::nullopt, std::nullopt}, ""},
             Case{{QStringLiteral("One.")}, "One."},
             Case{{QStringLiteral("One."), std::nullopt, QStringLiteral("Two.")}, "One. Two."},
             Case{{QString::fromUtf8("一。"), QString::fromUtf8("二。")}, "一。二。"},
             Case{{QString::fromUtf8("一！"), QStringLiteral("b")}, "一！b"},
             Case{{QString::fromUtf8("一？"), QStringLiteral("b")}, "一？b"},
             Case{{QStringLiteral(""), QStringLiteral("b")}, "b"},
             Case{{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}, "a  b"},
         })
        EXPECT_EQ(Notice::joinedSentences(c.sentences).toStdString(), c.expected);
}

TEST(PublishNotice, appealLinkForRemovalsAndBans)
{
    L10n::Override scope(AppLanguage::en);
    EXPECT_FALSE(notice("restored", article).appealURL().has_value());

    const auto removal
        = notice("removed", Notice::Article{QStringLiteral("a1"), QStringLiteral("T & more?")}).appealURL();
    ASSERT_TRUE(removal.has_value());
    EXPECT_EQ(removal->scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(removal->path().contains(QLatin1Char('@')));
    EXPECT_EQ(QUrlQuery(*removal).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Appeal: T & more? (a1)"));
    EXPECT_FALSE(QUrlQuery(*removal).hasQueryItem(QStringLiteral(" more? (a1)")));

    const auto ban = notice("banned").appealURL();
    ASSERT_TRUE(ban.has_value());
    EXPECT_EQ(QUrlQuery(*ban).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Appeal: my account"));
}

APIError review(JSONValue findings)
{
    return APIError(422, QStringLiteral("NOTES_PUBLISH_REVIEW"), QStringLiteral("review"),
                    {{QStringLiteral("findings"), std::move(findings)}});
}

JSONValue finding(JSONValue kind, JSONValue line, JSONValue excerpt)
{
    return JSONValue::Object{
        {QStringLiteral("kind"), kind}, {QStringLiteral("line"), line}, {QStringLiteral("excerpt"), excerpt}};
}

TEST(PublishFinding, idJoinsLineKindAndExcerpt)
{
    EXPECT_EQ((PublishFinding{QStringLiteral("email"), 12, QStringLiteral("x")}).id(), QStringLiteral("12:email:x"));
    const auto decoded = PublishFinding::fromJson(json::parse(R"({"kind":"k","line":2,"excerpt":"e"})"));
    EXPECT_EQ(decoded, (PublishFinding{QStringLiteral("k"), 2, QStringLiteral("e")}));
    EXPECT_THROW(PublishFinding::fromJson(json::parse(R"({"kind":"k","line":"2","excerpt":"e"})")), DecodingError);
}

TEST(PublishFinding, readsFindingsOutOfAReviewError)
{
    using Array = JSONValue::Array;
    const JSONValue email = finding("email", 3, "a@b");
    struct Case {
        const char *name;
        std::optional<std::vector<PublishFinding>> expected;
        std::function<void()> thrower;
    };
    const std::vector<Case> cases{
        {"otherException", std::nullopt, [] { throw std::runtime_error("network"); }},
        {"otherCode", std::nullopt, [] { throw APIError(422, QStringLiteral("NOTES_INVALID")); }},
        {"noDetails", std::nullopt, [] { throw APIError(422, QStringLiteral("NOTES_PUBLISH_REVIEW")); }},
        {"findingsNotArray", std::nullopt, [] { throw review(JSONValue("x")); }},
        {"emptyArray", std::vector<PublishFinding>{}, [] { throw review(Array{}); }},
        {"oneValidOneStringLine", std::vector<PublishFinding>{{QStringLiteral("email"), 3, QStringLiteral("a@b")}},
         [email] {
             throw review(Array{email, finding("phone", "4", "555")});
         }},
        {"fractionTowardZero",
         std::vector<PublishFinding>{{QStringLiteral("k"), 3, QStringLiteral("e")},
                                     {QStringLiteral("k"), -2, QStringLiteral("e")}},
         [] {
             throw review(
                 Array{finding("k", JSONValue::fromDouble(3.9), "e"), finding("k", JSONValue::fromDouble(-2.5), "e")});
         }},
        {"malformedSkipped", std::vector<PublishFinding>{},
         [] {
             throw review(Array{JSONValue::Object{}, JSONValue("text"), finding(1, 2, "e"), finding("k", 2, nullptr),
                                finding("k", JSONValue::fromDouble(1e300), "e"),
                                finding("k", JSONValue::fromDouble(-1e19), "e"),
                                JSONValue::Object{{QStringLiteral("kind"), "k"}, {QStringLiteral("line"), 1}}});
         }},
    };
    for (const auto &c : cases) {
        std::exception_ptr thrown;
        try {
            c.thrower();
        } catch (...) {
            thrown = std::current_exception();
        }
        EXPECT_EQ(PublishFinding::of(thrown), c.expected) << c.name;
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception &error) {
            EXPECT_EQ(PublishFinding::of(error), c.expected) << c.name;
        }
    }
    EXPECT_FALSE(PublishFinding::of(std::exception_ptr{}).has_value());
}

} // namespace
