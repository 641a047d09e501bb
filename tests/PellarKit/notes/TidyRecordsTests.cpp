#include "RecordTable.h"

#include <PellarKit/notes/TidyList.h>
#include <PellarKit/notes/TidyProposal.h>

#include <QSet>

#include <limits>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

const TidyCounts counts{1, 2, 0, 1};

TidyProposal proposal(const char *status, std::optional<std::int64_t> undoUntil)
{
    return {QStringLiteral("t1"), QLatin1String(status), {}, {}, counts, 10, {}, undoUntil, {}, {}};
}

TEST(TidyRecords, proposalDecodeTable)
{
    const TidyItem merge{QStringLiteral("merge"),
                         QStringLiteral("same topic"),
                         QStringLiteral("Plans"),
                         std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")},
                         {},
                         {},
                         {},
                         {}};
    const TidyItem move{QStringLiteral("move"),  {}, {}, {}, QStringLiteral("Q3"), QStringLiteral("Work/Reports"),
                        QStringLiteral("Inbox"), {}};
    const TidyProposal applied{QStringLiteral("t1"),
                               QStringLiteral("applied"),
                               QStringLiteral("agent"),
                               QStringLiteral("Four steps"),
                               counts,
                               10,
                               20,
                               30,
                               {merge, move},
                               std::vector<TidyResult>{{0, QStringLiteral("done"), {}},
                                                       {1, QStringLiteral("skipped"), QStringLiteral("gone")}}};
    expectRows<TidyProposal>({
        {"applied",
         R"({"id":"t1","status":"applied","source":"agent","summary":"Four steps",)"
         R"("counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10,"applied_at":20,"undo_until":30,)"
         R"("suggestions":[{"kind":"merge","reason":"same topic","into_title":"Plans","from_titles":["A","B"]},)"
         R"({"kind":"move","title":"Q3","to":"Work/Reports","from_path":"Inbox"}],)"
         R"("results":[{"index":0,"status":"done"},{"index":1,"status":"skipped","reason":"gone"}]})",
         applied},
        {"openWithoutSteps",
         R"({"id":"t1","status":"open","counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10,"suggestions":[]})",
         proposal("open", std::nullopt)},
        {"missingSuggestions",
         R"({"id":"t1","status":"open","counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10})",
         std::nullopt},
        {"countsWithoutFolder",
         R"({"id":"t1","status":"open","counts":{"merge":1,"move":2,"archive":0},"created_at":10,"suggestions":[]})",
         std::nullopt},
        {"countAsFraction",
         R"({"id":"t1","status":"open","counts":{"merge":1,"move":2.5,"archive":0,"folder":1},"created_at":10,"suggestions":[]})",
         std::nullopt},
        {"stepWithoutKind",
         R"({"id":"t1","status":"open","counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10,"suggestions":[{"title":"x"}]})",
         std::nullopt},
        {"resultIndexAsText",
         R"({"id":"t1","status":"applied","counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10,"suggestions":[],"results":[{"index":"0","status":"done"}]})",
         std::nullopt},
    });
    expectRows<TidySummary>({
        {"complete",
         R"({"id":"t1","status":"open","source":"agent","summary":"s","counts":{"merge":1,"move":2,"archive":0,"folder":1},"created_at":10})",
         TidySummary{QStringLiteral("t1"), QStringLiteral("open"), QStringLiteral("agent"), QStringLiteral("s"), counts,
                     10}},
        {"missingCounts", R"({"id":"t1","status":"open","created_at":10})", std::nullopt},
    });
    const auto list = TidyList::fromJson(nlohmann::json::parse(
        R"({"proposals":[{"id":"t2","status":"dismissed","counts":{"merge":0,"move":0,"archive":0,"folder":0},"created_at":1}]})"));
    ASSERT_EQ(list.proposals.size(), 1u);
    EXPECT_EQ(list.proposals[0].id, QStringLiteral("t2"));
}

TEST(TidyRecords, undoWindowAndOpenState)
{
    const auto applied = proposal("applied", 1000);
    EXPECT_TRUE(applied.canUndo(999));
    EXPECT_FALSE(applied.canUndo(1000));
    EXPECT_TRUE(applied.canUndo(std::numeric_limits<std::int64_t>::min()));
    EXPECT_FALSE(proposal("applied", std::nullopt).canUndo(0));
    EXPECT_FALSE(proposal("open", 1000).canUndo(0));
    EXPECT_FALSE(proposal("Applied", 1000).canUndo(0));
    EXPECT_TRUE(proposal("open", std::nullopt).isOpen());
    EXPECT_FALSE(proposal("Open", std::nullopt).isOpen());
    EXPECT_FALSE(applied.isOpen());
}

TidyItem step(const char *kind)
{
    TidyItem item;
    item.kind = QLatin1String(kind);
    return item;
}

TEST(TidyRecords, stepKindsFallBackToMove)
{
    const char *const words[] = {"merge", "move", "archive", "folder"};
    ASSERT_EQ(TidyItem::Kind::allCases().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(TidyItem::Kind::allCases()[i].rawValue(), QLatin1String(words[i]));
        EXPECT_EQ(step(words[i]).kindValue(), TidyItem::Kind::allCases()[i]);
    }
    for (const char *word : {"MERGE", "rename", ""}) {
        EXPECT_FALSE(TidyItem::Kind::fromRawValue(QLatin1String(word)).has_value()) << word;
        EXPECT_EQ(step(word).kindValue(), TidyItem::Kind::move) << word;
    }
}

TEST(TidyRecords, equalityAndHashCoverEveryField)
{
    const auto base = proposal("applied", 1000);
    auto noResults = base;
    auto emptyResults = base;
    emptyResults.results.emplace();
    auto recounted = base;
    recounted.counts.folder = 2;
    EXPECT_NE(noResults, emptyResults);
    EXPECT_NE(base, recounted);
    EXPECT_EQ((QSet<TidyProposal>{base, emptyResults, recounted, noResults}).size(), 3);
}

} // namespace
