/*
 * Tests the functions in Feed that decide what is requested and what is shown, using plain values
 * without a service or a window. They cover the reload key, the language to ask for, the merging
 * of pages, the split into featured and latest rows, and the topics on offer. The two row
 * functions work as a pair: the result of featuredRows goes into latestRows, which leaves those
 * articles out.
 */
#include <PellarX/feed/Feed.h>

#include <gtest/gtest.h>

using namespace PellarX;
using PellarKit::XArticle;
using PellarKit::XListing;

namespace {

// The author serves as both id and name, so tests about hidden authors need to give just one
// value.
XArticle article(const QString &id, const QString &author = QStringLiteral("user-a"))
{
    XArticle a;
    a.id = id;
    a.title = id;
    a.authorId = author;
    a.authorName = author;
    a.language = QStringLiteral("en");
    return a;
}

// The end is not included: from 17 to 37 gives a17 to a36, which is 20 articles.
std::vector<XArticle> articles(const QString &prefix, int from, int to)
{
    std::vector<XArticle> list;
    for (int n = from; n < to; ++n)
        list.push_back(article(prefix + QString::number(n)));
    return list;
}

// Reduces a list to its ids, so that comparisons cover content and order and failures stay
// readable.
QStringList ids(const std::vector<XArticle> &list)
{
    QStringList result;
    for (const auto &a : list)
        result.push_back(a.id);
    return result;
}

} // namespace

TEST(Feed, reloadKeyAndRequestLanguage)
{
    EXPECT_EQ(Feed::reloadKey(QStringLiteral("auto"), std::nullopt, 0), QStringLiteral("auto||0"));
    // A changed part gives a different key; the version is written as a plain number.
    EXPECT_EQ(Feed::reloadKey(QStringLiteral("ja"), QStringLiteral("dev"), 12), QStringLiteral("ja|dev|12"));

    struct Case {
        const char *choice;
        std::optional<QString> expected;
    };
    // The second argument, "de", is the system language and matters only for "auto". The choice
    // "all" gives no language, and a named language is passed on as it is.
    for (const auto &c : std::vector<Case>{{"auto", QStringLiteral("de")},
                                           {"all", std::nullopt},
                                           {"ja", QStringLiteral("ja")},
                                           {"de", QStringLiteral("de")}}) {
        EXPECT_EQ(Feed::requestLanguage(QString::fromLatin1(c.choice), QStringLiteral("de")), c.expected) << c.choice;
    }
    // A system language nobody publishes in ("C" gives "c") reads as English.
    EXPECT_EQ(Feed::requestLanguage(QStringLiteral("auto"), QStringLiteral("c")), QStringLiteral("en"));
    // A system language that is published in is kept, so the fallback to English does not apply
    // here.
    EXPECT_EQ(Feed::requestLanguage(QStringLiteral("auto"), QStringLiteral("pt")), QStringLiteral("pt"));
}

TEST(Feed, mergedAppendsOnlyNewItemsAndTakesThePagesCursor)
{
    XListing first;
    first.items = articles(QStringLiteral("a"), 0, 20);
    first.featured = {article(QStringLiteral("f1"))};
    first.topics = {QStringLiteral("dev")};
    first.language = QStringLiteral("en");
    first.nextCursor = QStringLiteral("c1");
    first.hasMore = true;

    XListing second;
    // The pages share a17, a18 and a19, so 20 + 20 - 3 = 37 articles remain.
    second.items = articles(QStringLiteral("a"), 17, 37); // the first three are known already
    // Featured articles and topics differ from those of the first page, so the checks below show
    // which page merged took them from.
    second.featured = {article(QStringLiteral("other"))};
    second.topics = {QStringLiteral("ai")};
    second.nextCursor = std::nullopt;
    second.hasMore = false;

    // The first page keeps everything that describes the feed, while cursor and hasMore come from
    // the second. With the old cursor the same page would be asked for again.
    const auto merged = Feed::merged(first, second);
    EXPECT_EQ(merged.items.size(), 37u);
    EXPECT_EQ(ids(merged.items), ids(articles(QStringLiteral("a"), 0, 37)));
    EXPECT_EQ(merged.nextCursor, std::nullopt);
    EXPECT_FALSE(merged.hasMore);
    EXPECT_EQ(merged.featured, first.featured);
    EXPECT_EQ(merged.topics, first.topics);
    EXPECT_EQ(merged.language, first.language);
}

TEST(Feed, featuredArticlesAreNotRepeatedAndTopicFeedsHaveNone)
{
    XListing listing;
    listing.items = {article(QStringLiteral("x")), article(QStringLiteral("both")), article(QStringLiteral("y"))};
    listing.featured = {article(QStringLiteral("both")), article(QStringLiteral("only-featured"))};

    const auto featured = Feed::featuredRows(listing, std::nullopt, {});
    EXPECT_EQ(ids(featured), (QStringList{QStringLiteral("both"), QStringLiteral("only-featured")}));
    // "both" is gone from the latest rows because it is among the featured ones passed in. That is
    // why featuredRows has to run first.
    EXPECT_EQ(ids(Feed::latestRows(listing, featured, {})), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    const auto onTopic = Feed::featuredRows(listing, QStringLiteral("dev"), {});
    EXPECT_TRUE(onTopic.empty());
    // With no featured rows to leave out, "both" returns to its place in the list; otherwise a
    // topic feed would lose it altogether.
    EXPECT_EQ(ids(Feed::latestRows(listing, onTopic, {})),
              (QStringList{QStringLiteral("x"), QStringLiteral("both"), QStringLiteral("y")}));
}

TEST(Feed, hiddenAuthorsLeaveBothSections)
{
    XListing listing;
    listing.items
        = {article(QStringLiteral("a1"), QStringLiteral("ann")), article(QStringLiteral("b1"), QStringLiteral("bob")),
           article(QStringLiteral("a2"), QStringLiteral("ann"))};
    listing.featured
        = {article(QStringLiteral("b2"), QStringLiteral("bob")), article(QStringLiteral("a3"), QStringLiteral("ann"))};
    // The entry's first value matches the author id "bob" of the articles; the name "Bob" differs
    // from it in case.
    const std::vector<PellarKit::XBlockedAuthor> blocked{{QStringLiteral("bob"), QStringLiteral("Bob"), 0}};

    const auto featured = Feed::featuredRows(listing, std::nullopt, blocked);
    EXPECT_EQ(ids(featured), QStringList{QStringLiteral("a3")});
    // latestRows needs the blocked authors as well: b1 is not among the featured rows, so leaving
    // those out would not remove it.
    EXPECT_EQ(ids(Feed::latestRows(listing, featured, blocked)),
              (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
}

TEST(Feed, offeredTopicsFollowTheVocabularyOrderAndKeepTheSelection)
{
    EXPECT_TRUE(Feed::offeredTopics(std::nullopt, std::nullopt).isEmpty());
    // The selected topic is offered even before a listing has arrived, so the selection keeps its
    // row.
    EXPECT_EQ(Feed::offeredTopics(std::nullopt, QStringLiteral("science")), QStringList{QStringLiteral("science")});

    XListing listing;
    // Given as tech, dev but offered as dev, tech: the listing decides which topics appear, not
    // their order.
    listing.topics = {QStringLiteral("tech"), QStringLiteral("dev")};
    EXPECT_EQ(Feed::offeredTopics(listing, std::nullopt), (QStringList{QStringLiteral("dev"), QStringLiteral("tech")}));
    // "science" is not in the listing and is offered only because it is selected.
    EXPECT_EQ(Feed::offeredTopics(listing, QStringLiteral("science")),
              (QStringList{QStringLiteral("dev"), QStringLiteral("tech"), QStringLiteral("science")}));
    // An id outside the vocabulary is never offered.
    listing.topics = {QStringLiteral("unknown")};
    EXPECT_TRUE(Feed::offeredTopics(listing, std::nullopt).isEmpty());
}

TEST(Feed, selectionTagsMapTheAllTopicsRow)
{
    // "__all" stands for having no topic. The two functions undo each other, and other topic ids
    // pass through unchanged.
    EXPECT_EQ(Feed::selectionTag(std::nullopt), QStringLiteral("__all"));
    EXPECT_EQ(Feed::selectionTag(QStringLiteral("ai")), QStringLiteral("ai"));
    EXPECT_EQ(Feed::topicForTag(QStringLiteral("__all")), std::nullopt);
    EXPECT_EQ(Feed::topicForTag(QStringLiteral("ai")), QStringLiteral("ai"));
}
