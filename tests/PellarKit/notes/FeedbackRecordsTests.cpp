/*
 * Checks how feedback items and connections decode from JSON, mostly through tables that pair a
 * JSON text with the record it must give, or with std::nullopt where decoding must fail. The item
 * builder supplies the expected values for the tables and the subjects for the tests of state,
 * equality and hashing. Lists are decoded separately through their own fromJson.
 */
#include "RecordTable.h"

#include <PellarKit/notes/ConnectionList.h>
#include <PellarKit/notes/FeedbackList.h>

#include <QSet>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

// Builds the item that the shortest valid JSON gives. The empty braces are the share name, the
// quote and the resolved revision, all absent. Its other values repeat those of the JSON rows, so
// a change here has to be made there too.
FeedbackItem item(const char *status, std::optional<FeedbackItem::Author> author = std::nullopt)
{
    return {QStringLiteral("fb1"),
            QStringLiteral("n1"),
            QStringLiteral("Plan"),
            QStringLiteral("s1"),
            {},
            std::move(author),
            2,
            {},
            QStringLiteral("Typo"),
            QLatin1String(status),
            {},
            10,
            11};
}

TEST(FeedbackRecords, itemDecodeTable)
{
    // Every optional field is set, and the three numbers next to the end differ, so fields read
    // from the wrong key would show up in the comparison.
    const FeedbackItem full{QStringLiteral("fb1"),
                            QStringLiteral("n1"),
                            QStringLiteral("Plan"),
                            QStringLiteral("s1"),
                            QStringLiteral("Team"),
                            FeedbackItem::Author{QStringLiteral("Ada"), QStringLiteral("ada@example.org")},
                            2,
                            QStringLiteral("the quote"),
                            QStringLiteral("Typo"),
                            QStringLiteral("resolved"),
                            3,
                            10,
                            11};
    // An author may lack a name but not an email, and an author object without an email fails the
    // whole item instead of being dropped. An unknown status is kept as its text, while a missing
    // one fails. Numbers must be JSON numbers: a revision of "2" in quotes is refused.
    expectRows<FeedbackItem>({
        {"complete",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","share_name":"Team",)"
         R"("author":{"name":"Ada","email":"ada@example.org"},"revision":2,"quote":"the quote","body":"Typo",)"
         R"("status":"resolved","resolved_revision":3,"created_at":10,"updated_at":11})",
         full},
        {"minimal",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","revision":2,"body":"Typo","status":"open","created_at":10,"updated_at":11})",
         item("open")},
        {"unknownStatusKept",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","revision":2,"body":"Typo","status":"archived","created_at":10,"updated_at":11})",
         item("archived")},
        {"authorWithoutName",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","author":{"email":"e@x"},"revision":2,"body":"Typo","status":"open","created_at":10,"updated_at":11})",
         item("open", FeedbackItem::Author{std::nullopt, QStringLiteral("e@x")})},
        {"authorWithoutEmail",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","author":{"name":"Ada"},"revision":2,"body":"Typo","status":"open","created_at":10,"updated_at":11})",
         std::nullopt},
        {"missingStatus",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","revision":2,"body":"Typo","created_at":10,"updated_at":11})",
         std::nullopt},
        {"revisionAsText",
         R"({"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","revision":"2","body":"Typo","status":"open","created_at":10,"updated_at":11})",
         std::nullopt},
    });
    const auto list = FeedbackList::fromJson(nlohmann::json::parse(
        R"({"feedback":[{"id":"fb1","artifact_id":"n1","artifact_title":"Plan","share_id":"s1","revision":2,"body":"Typo","status":"open","created_at":10,"updated_at":11}]})"));
    // Stops the test when the list is empty, since reading element 0 would then be undefined.
    ASSERT_EQ(list.feedback.size(), 1u);
    EXPECT_EQ(list.feedback[0], item("open"));
}

TEST(FeedbackRecords, statesFallBackToOpen)
{
    // The words stand in the order of allCases, because the loop compares both by index. A new
    // status needs a word here as well as a new count.
    const char *const words[] = {"open", "resolved", "dismissed"};
    ASSERT_EQ(FeedbackItem::Status::allCases().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(FeedbackItem::Status::allCases()[i].rawValue(), QLatin1String(words[i]));
        EXPECT_EQ(item(words[i]).state(), FeedbackItem::Status::allCases()[i]);
    }
    // Two layers are told apart: fromRawValue reports an unknown word as no value, while state()
    // turns the same word into open. Matching is exact, so "Resolved" with a capital is unknown
    // and its item reads as open.
    for (const char *word : {"archived", "Resolved", ""}) {
        EXPECT_FALSE(FeedbackItem::Status::fromRawValue(QLatin1String(word)).has_value()) << word;
        EXPECT_EQ(item(word).state(), FeedbackItem::Status::open) << word;
    }
    auto anonymous = item("open");
    auto signedItem = item("open", FeedbackItem::Author{std::nullopt, QStringLiteral("e@x")});
    EXPECT_NE(anonymous, signedItem);
    // Three entries with one repeat leave two. The repeated item must compare equal and also hash
    // equal, or the set would keep it twice.
    EXPECT_EQ((QSet<FeedbackItem>{anonymous, signedItem, anonymous}).size(), 2);
}

TEST(FeedbackRecords, connectionDecodeTable)
{
    // Only the name may be null, and it then reads as absent. A connection without an expiry
    // fails, as does a time given as text.
    expectRows<Connection>({
        {"named", R"({"id":"c1","name":"Claude","kind":"mcp","last_used_at":5,"expires_at":9})",
         Connection{QStringLiteral("c1"), QStringLiteral("Claude"), QStringLiteral("mcp"), 5, 9}},
        {"unnamed", R"({"id":"c1","name":null,"kind":"mcp","last_used_at":5,"expires_at":9})",
         Connection{QStringLiteral("c1"), std::nullopt, QStringLiteral("mcp"), 5, 9}},
        {"missingExpiry", R"({"id":"c1","kind":"mcp","last_used_at":5})", std::nullopt},
        {"lastUseAsText", R"({"id":"c1","kind":"mcp","last_used_at":"5","expires_at":9})", std::nullopt},
    });
    // Neither entry has a name, which shows that a missing key is accepted like null. "c2" comes
    // before "c1" to show that the list keeps the order it was sent in.
    const auto list = ConnectionList::fromJson(nlohmann::json::parse(
        R"({"connections":[{"id":"c2","kind":"mcp","last_used_at":5,"expires_at":9},{"id":"c1","kind":"api","last_used_at":1,"expires_at":2}]})"));
    ASSERT_EQ(list.connections.size(), 2u);
    EXPECT_EQ(list.connections[0].id, QStringLiteral("c2"));
    // An empty object has to be refused by its type. Looping over it would find no elements and
    // pass it off as an empty list.
    EXPECT_THROW(ConnectionList::fromJson(nlohmann::json::parse(R"({"connections":{}})")), DecodingError);
}

} // namespace
