/*
 * Checks which rows FeedListModel makes from a listing and how it takes in a changed list of rows.
 * rowsFor needs no model object, so a table of listings covers the order of headings, articles,
 * notice, empty message and load-more row. The second test passes such rows to setRows twice and
 * counts the signals, because a reset would make a view lose its place where an insertion does
 * not.
 */
#include <PellarX/feed/FeedListModel.h>

#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/Topics.h>

#include <gtest/gtest.h>

using namespace PellarX;
using Kind = FeedListModel::Kind;

namespace {

// Articles differ only in their id, which is also the title.
PellarKit::XArticle article(const QString &id)
{
    PellarKit::XArticle a;
    a.id = id;
    a.title = id;
    a.authorId = QStringLiteral("user-a");
    a.language = QStringLiteral("en");
    return a;
}

// Keeps only the kind of each row, so a case compares the order of rows; texts are checked
// separately below.
std::vector<Kind> kinds(const std::vector<FeedListModel::Row> &rows)
{
    std::vector<Kind> result;
    for (const auto &row : rows)
        result.push_back(row.kind);
    return result;
}

} // namespace

TEST(FeedListModel, sectionsNoticeEmptyMessageAndLoadMoreRow)
{
    // The language is fixed because a check below looks for the English word "Japanese".
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    struct Case {
        const char *name;
        std::vector<PellarKit::XArticle> items, featured;
        bool hasMore;
        std::optional<QString> topic, missed;
        std::vector<Kind> expected;
    };
    const auto a = article(QStringLiteral("a")), b = article(QStringLiteral("b"));
    // An article that is both listed and featured gets one row. Items a and b with b featured give
    // a heading, b, a second heading and a. Under a topic there is no featured part and so no
    // headings, just a and b. The empty message appears only if no more pages follow; otherwise
    // the load-more row takes its place.
    const std::vector<Case> cases{
        {"all topics",
         {a, b},
         {b},
         false,
         std::nullopt,
         std::nullopt,
         {Kind::Heading, Kind::Article, Kind::Heading, Kind::Article}},
        {"topic feed has no featured section",
         {a, b},
         {b},
         true,
         QStringLiteral("dev"),
         std::nullopt,
         {Kind::Article, Kind::Article, Kind::LoadMore}},
        {"nothing at all", {}, {}, false, std::nullopt, std::nullopt, {Kind::Empty}},
        {"nothing yet, more to come", {}, {}, true, std::nullopt, std::nullopt, {Kind::LoadMore}},
        {"only featured",
         {b},
         {b},
         false,
         std::nullopt,
         std::nullopt,
         {Kind::Heading, Kind::Article, Kind::Heading, Kind::Empty}},
        {"missed language", {a}, {}, false, std::nullopt, QStringLiteral("ja"), {Kind::Notice, Kind::Article}},
    };
    for (const auto &c : cases) {
        PellarKit::XListing listing;
        listing.items = c.items;
        listing.featured = c.featured;
        listing.hasMore = c.hasMore;
        listing.missed = c.missed;
        // The last argument is the list of blocked authors, empty here.
        EXPECT_EQ(kinds(FeedListModel::rowsFor(listing, c.topic, {})), c.expected) << c.name;
    }

    PellarKit::XListing empty;
    EXPECT_EQ(FeedListModel::rowsFor(empty, std::nullopt, {}).front().text, PellarKit::L("pellarx.empty"));
    const auto onTopic = FeedListModel::rowsFor(empty, QStringLiteral("science"), {});
    EXPECT_TRUE(onTopic.front().text.contains(PellarKit::Topics::name(QStringLiteral("science"))));
    PellarKit::XListing missed;
    missed.missed = QStringLiteral("ja");
    // The notice comes before the empty message, so it is the front row even in a listing without
    // articles.
    EXPECT_TRUE(FeedListModel::rowsFor(missed, std::nullopt, {}).front().text.contains(QStringLiteral("Japanese")));
}

TEST(FeedListModel, anAppendedPageInsertsRowsInsteadOfResetting)
{
    FeedListModel model;
    PellarKit::XListing listing;
    listing.items = {article(QStringLiteral("a"))};
    listing.hasMore = true;
    model.setRows(FeedListModel::rowsFor(listing, QStringLiteral("dev"), {}));
    int resets = 0, inserted = 0;
    // Connected after the first setRows, so filling the empty model is not counted.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // Both ends belong to the range: rows 1 to 3 are 3 - 1 + 1 = 3 rows.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    listing.items.push_back(article(QStringLiteral("b")));
    listing.items.push_back(article(QStringLiteral("c")));
    model.setRows(FeedListModel::rowsFor(listing, QStringLiteral("dev"), {}));
    EXPECT_EQ(resets, 0);
    // The rows go from a and load-more to a, b, c and load-more. Only a stays in place; the old
    // load-more row gives way and is inserted again at the end.
    EXPECT_EQ(inserted, 3); // two articles and the load-more row after them
    EXPECT_EQ(model.rowOf(QStringLiteral("c")), 2);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(2), FeedListModel::IdRole).toString(), QStringLiteral("c"));
    // Row 3 is the load-more row, which must not be selectable like an article.
    EXPECT_FALSE(model.flags(model.index(3)).testFlag(Qt::ItemIsSelectable));
}
