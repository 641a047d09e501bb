/*
 * Pins how shares, new passcodes and search results are decoded from JSON, and the small rules the
 * records apply afterwards: access fallback, expiry, identity and equality. Tables of JSON texts
 * go through expectRows, which compares each decoded record and its hash with the expected one, or
 * expects a DecodingError when the row has none. List wrappers and derived values are checked
 * directly after the tables.
 */
#include "RecordTable.h"

#include <PellarKit/notes/NewPasscode.h>
#include <PellarKit/notes/SearchResult.h>
#include <PellarKit/notes/ShareList.h>

#include <QSet>

#include <limits>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

// Builds the record that the minimal JSON rows below decode to, so its fixed values must stay in
// step with them: opened count 0, not locked, created at 10, and empty braces for the fields those
// rows leave out. The initialiser is positional, so a field added to or moved within Share has to
// be matched here and in the full record below.
Share share(const char *access, std::vector<QString> emails, std::optional<std::int64_t> expiresAt)
{
    return {QStringLiteral("s1"),
            QStringLiteral("n1"),
            QStringLiteral("tok"),
            QStringLiteral("Team"),
            QLatin1String(access),
            {},
            std::move(emails),
            {},
            expiresAt,
            0,
            {},
            false,
            {},
            10,
            {}};
}

TEST(ShareRecords, shareDecodeTable)
{
    // The numbers all differ (3, 500, 7, 400, 10), as do the two flags, so a decoder that reads
    // one key into another's field fails the comparison.
    Share full{QStringLiteral("s1"),
               QStringLiteral("n1"),
               QStringLiteral("tok"),
               QStringLiteral("Team"),
               QStringLiteral("passcode"),
               QStringLiteral("0042"),
               {QStringLiteral("a@example.org")},
               3,
               500,
               7,
               400,
               true,
               false,
               10,
               QStringLiteral("Ada")};
    // Keys the record does not know, such as url, are ignored. The emails list must be present
    // even when it is empty: a missing or null list is an error, not an empty one. Types are
    // strict too, so locked given as 0 and expires_at given as "500" both fail. An access word
    // that is not recognised still decodes and is kept as written.
    expectRows<Share>({
        {"complete",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"passcode","passcode":"0042",)"
         R"("emails":["a@example.org"],"revision":3,"expires_at":500,"opened_count":7,"last_opened_at":400,)"
         R"("locked":true,"feedback":false,"created_at":10,"sharer":"Ada","url":"ignored"})",
         full},
        {"minimalWithEmptyEmails",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","emails":[],"opened_count":0,"locked":false,"created_at":10})",
         share("link", {}, std::nullopt)},
        {"missingEmails",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","opened_count":0,"locked":false,"created_at":10})",
         std::nullopt},
        {"nullEmails",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","emails":null,"opened_count":0,"locked":false,"created_at":10})",
         std::nullopt},
        {"lockedAsNumber",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","emails":[],"opened_count":0,"locked":0,"created_at":10})",
         std::nullopt},
        {"expiryAsText",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","emails":[],"expires_at":"500","opened_count":0,"locked":false,"created_at":10})",
         std::nullopt},
        {"unknownAccessDecodes",
         R"({"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"PASSCODE","emails":[],"opened_count":0,"locked":false,"created_at":10})",
         share("PASSCODE", {}, std::nullopt)},
    });
    // A passcode is text because its leading zeros count: "0042" read as a number would become 42.
    // A JSON number is therefore refused, not converted.
    for (const auto &[text, passcode] : std::vector<std::pair<const char *, std::optional<QString>>>{
             {R"({"passcode":"0042"})", QStringLiteral("0042")},
             {R"({"passcode":42})", std::nullopt},
             {R"({})", std::nullopt}}) {
        const auto json = nlohmann::json::parse(text);
        if (passcode)
            EXPECT_EQ(NewPasscode::fromJson(json).passcode, *passcode) << text;
        else
            EXPECT_THROW(NewPasscode::fromJson(json), DecodingError) << text;
    }
    const auto list = ShareList::fromJson(nlohmann::json::parse(
        R"({"shares":[{"id":"s1","artifact_id":"n1","token":"tok","name":"Team","access":"link","emails":[],"opened_count":0,"locked":false,"created_at":10}]})"));
    // A fatal assertion, so a wrong size ends the test before shares[0] is read out of range.
    ASSERT_EQ(list.shares.size(), 1u);
    EXPECT_EQ(list.shares[0], share("link", {}, std::nullopt));
    // A null list is refused, so a malformed reply cannot pass for an account without shares.
    EXPECT_THROW(ShareList::fromJson(nlohmann::json::parse(R"({"shares":null})")), DecodingError);
}

TEST(ShareRecords, accessKindsAndTheirFallback)
{
    ASSERT_EQ(Share::Access::allCases().size(), 3u);
    // The order matters as well as the words, since each index is compared with the same index in
    // allCases. The second check in the loop takes the word back to its case.
    const char *const words[] = {"link", "passcode", "login"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Share::Access::allCases()[i].rawValue(), QLatin1String(words[i]));
        EXPECT_EQ(Share::Access::fromRawValue(QLatin1String(words[i])), Share::Access::allCases()[i]);
    }
    // The lookup is case-sensitive and reports an unknown word as no value. The fallback belongs
    // to accessKind alone.
    EXPECT_FALSE(Share::Access::fromRawValue(QStringLiteral("Login")).has_value());
    // Exact words map to their own kind; anything else, including the empty word and "PASSCODE",
    // becomes link. The stored text is untouched, as the table row for "PASSCODE" shows.
    for (const auto &[word, kind] :
         std::vector<std::pair<const char *, Share::Access>>{{"passcode", Share::Access::passcode},
                                                             {"login", Share::Access::login},
                                                             {"link", Share::Access::link},
                                                             {"PASSCODE", Share::Access::link},
                                                             {"", Share::Access::link},
                                                             {"invite", Share::Access::link}})
        EXPECT_EQ(share(word, {}, std::nullopt).accessKind(), kind) << word;
}

// A share that expires at 1000 is still open at 999 and already expired at 1000, so the comparison
// is "now >= expiry".
TEST(ShareRecords, expiryIsInclusiveOfItsSecond)
{
    const auto expiring = share("link", {}, 1000);
    EXPECT_TRUE(expiring.isExpired(1000));
    EXPECT_FALSE(expiring.isExpired(999));
    EXPECT_TRUE(expiring.isExpired(5000));
    // Without an expiry no moment counts as expired. The two extremes would expose an absent
    // expiry that was replaced by a number such as 0.
    const auto unlimited = share("link", {}, std::nullopt);
    EXPECT_FALSE(unlimited.isExpired(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(unlimited.isExpired(std::numeric_limits<std::int64_t>::min()));
}

TEST(ShareRecords, searchDecodeTable)
{
    const SearchHit hit{QStringLiteral("n1"),
                        QStringLiteral("report"),
                        QStringLiteral("Q3"),
                        QStringLiteral("f1"),
                        QStringLiteral("…revenue…"),
                        true,
                        77};
    // The missingSnippet row also lacks folder_id, but the hits decoded further down lack it too
    // and succeed, so it is the absent snippet that makes this row fail. An empty snippet is
    // accepted as long as the key is there only if it is text, and archived must be a real
    // boolean.
    expectRows<SearchHit>({
        {"complete",
         R"({"artifact_id":"n1","type":"report","title":"Q3","folder_id":"f1","snippet":"…revenue…","archived":true,"updated_at":77})",
         hit},
        {"missingSnippet", R"({"artifact_id":"n1","type":"report","title":"Q3","archived":true,"updated_at":77})",
         std::nullopt},
        {"archivedAsText",
         R"({"artifact_id":"n1","type":"report","title":"Q3","snippet":"","archived":"true","updated_at":77})",
         std::nullopt},
    });
    // The ids arrive as b then a with equal times, so sorting by id would show up as a changed
    // order. The type "sheet" is not a known kind and falls back to doc, while "memo" keeps its
    // own.
    const auto result = SearchResult::fromJson(nlohmann::json::parse(
        R"({"hits":[{"artifact_id":"b","type":"sheet","title":"","snippet":"x","archived":false,"updated_at":1},)"
        R"({"artifact_id":"a","type":"memo","title":"","snippet":"y","archived":false,"updated_at":1}]})"));
    ASSERT_EQ(result.hits.size(), 2u);
    EXPECT_EQ(result.hits[0].id(), QStringLiteral("b"));
    EXPECT_EQ(result.hits[0].kind(), ArtifactKind::doc);
    EXPECT_EQ(result.hits[1].kind(), ArtifactKind::memo);
    EXPECT_THROW(SearchResult::fromJson(nlohmann::json::parse(R"({"results":[]})")), DecodingError);

    // Two hits on the same artifact share an id but are unequal when their snippets differ.
    // Equality and qHash must agree on this: the set is given three values and keeps two, dropping
    // only the repeated hit.
    auto other = hit;
    other.snippet = QStringLiteral("…costs…");
    EXPECT_EQ(other.id(), hit.id());
    EXPECT_NE(other, hit);
    EXPECT_EQ((QSet<SearchHit>{hit, other, hit}).size(), 2);
}

} // namespace
