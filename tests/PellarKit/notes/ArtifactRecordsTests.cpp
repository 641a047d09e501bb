/*
 * Checks how artifacts and revisions are decoded from JSON and how the decoded records behave.
 * Tables of rows pair a JSON text with the record it must give, or with nullopt where decoding has
 * to fail. Small builder functions supply the expected records, and the remaining tests cover the
 * derived kind, the kept state, equality and hashing.
 */
#include "RecordTable.h"

#include <PellarKit/notes/Artifact.h>
#include <PellarKit/notes/Revision.h>

#include <QSet>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

// Shared by three tests. It mixes a null time (archived_at), a set one (deleted_at) and an unknown
// key, which decoding has to ignore.
const char *const fullArtifact
    = R"({"id":"n1","number":7,"type":"plan","title":"Launch","content":"# Launch","revision":3,"folder_id":"f1",)"
      R"("archived_at":null,"deleted_at":40,"created_at":10,"updated_at":20,"updated_by":"agent","source":"mcp",)"
      R"("suggested_folder":"Work","suggested_reason":"about work","attachments":[],"page_url":"https://p/n1",)"
      R"("language":"en","topics":["dev","ai"],"unknown":{"x":1}})";

// The fields are filled by position, in the order of the struct. The empty braces are the null
// archived_at and the 40 after them is deleted_at. Swapping neighbours of the same type would
// still compile, so take care when the struct changes.
ArtifactSummary launchSummary()
{
    return {QStringLiteral("n1"),
            7,
            QStringLiteral("plan"),
            QStringLiteral("Launch"),
            3,
            QStringLiteral("f1"),
            {},
            40,
            10,
            20,
            QStringLiteral("agent"),
            QStringLiteral("mcp"),
            QStringLiteral("Work"),
            QStringLiteral("about work")};
}

// Has only the required fields, and the empty braces stand for absent ones. The type is a
// parameter because the raw word is kept even when it names no known kind.
ArtifactSummary minimalSummary(const char *type)
{
    return {QStringLiteral("n2"),
            {},
            QLatin1String(type),
            QStringLiteral("T"),
            1,
            {},
            {},
            {},
            5,
            6,
            QStringLiteral("me"),
            {},
            {},
            {}};
}

TEST(ArtifactRecords, summaryDecodeTable)
{
    // The failing rows cover two kinds of error: a required field that is missing or null, and a
    // number given as text or with a fraction. An optional field does not excuse a wrong type:
    // "number" may be left out, but 1.5 fails the record.
    expectRows<ArtifactSummary>({
        {"complete", fullArtifact, launchSummary()},
        {"minimal",
         R"({"id":"n2","type":"memo","title":"T","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         minimalSummary("memo")},
        {"unknownTypeKept",
         R"({"id":"n2","type":"Template","title":"T","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         minimalSummary("Template")},
        {"missingUpdatedBy", R"({"id":"n2","type":"memo","title":"T","revision":1,"created_at":5,"updated_at":6})",
         std::nullopt},
        {"revisionAsText",
         R"({"id":"n2","type":"memo","title":"T","revision":"1","created_at":5,"updated_at":6,"updated_by":"me"})",
         std::nullopt},
        {"fractionalNumber",
         R"({"id":"n2","number":1.5,"type":"memo","title":"T","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         std::nullopt},
        {"nullType",
         R"({"id":"n2","type":null,"title":"T","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         std::nullopt},
    });
}

TEST(ArtifactRecords, artifactDecodeTable)
{
    // Decoded by the code under test, so the "complete" row cannot prove the values on its own.
    // The checks after the table compare them with texts written by hand.
    auto launch = Artifact::fromJson(nlohmann::json::parse(fullArtifact));
    Artifact minimal{QStringLiteral("n2"),
                     {},
                     QStringLiteral("doc"),
                     QStringLiteral("T"),
                     QStringLiteral("body"),
                     1,
                     {},
                     {},
                     {},
                     5,
                     6,
                     QStringLiteral("me"),
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     {}};
    // A wrong element spoils the whole record: the number 1 among the topics makes decoding fail
    // instead of being dropped.
    expectRows<Artifact>({
        {"complete", fullArtifact, launch},
        {"minimal",
         R"({"id":"n2","type":"doc","title":"T","content":"body","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         minimal},
        {"missingContent",
         R"({"id":"n2","type":"doc","title":"T","revision":1,"created_at":5,"updated_at":6,"updated_by":"me"})",
         std::nullopt},
        {"topicsWithANumber",
         R"({"id":"n2","type":"doc","title":"T","content":"","revision":1,"created_at":5,"updated_at":6,"updated_by":"me","topics":["a",1]})",
         std::nullopt},
        {"attachmentsAsObject",
         R"({"id":"n2","type":"doc","title":"T","content":"","revision":1,"created_at":5,"updated_at":6,"updated_by":"me","attachments":{}})",
         std::nullopt},
    });
    EXPECT_EQ(launch.content, QStringLiteral("# Launch"));
    // The optional is dereferenced on the next line, so an empty one has to stop the test here.
    ASSERT_TRUE(launch.topics.has_value());
    EXPECT_EQ(*launch.topics, (std::vector<QString>{QStringLiteral("dev"), QStringLiteral("ai")}));
    // Ties the two record types together: the summary taken from a full artifact must equal the
    // one decoded directly from the same JSON.
    EXPECT_EQ(launch.summary(), launchSummary());
    // Absent attachments are not an empty list.
    EXPECT_FALSE(minimal.attachments.has_value());
    auto withEmpty = minimal;
    // Creates an empty list in the optional, which equality and the set below must tell apart from
    // no list.
    withEmpty.attachments.emplace();
    EXPECT_NE(minimal, withEmpty);
    EXPECT_EQ((QSet<Artifact>{minimal, withEmpty, minimal}).size(), 2);
}

TEST(ArtifactRecords, kindsFallBackToDoc)
{
    // The comparison is exact, so "Template" is not a template and becomes a doc like any unknown
    // word. Both record types must agree on this.
    for (const auto &[type, kind, isTemplate] :
         std::vector<std::tuple<const char *, ArtifactKind, bool>>{{"template", ArtifactKind::template_, true},
                                                                   {"memo", ArtifactKind::memo, false},
                                                                   {"Template", ArtifactKind::doc, false},
                                                                   {"", ArtifactKind::doc, false},
                                                                   {"spreadsheet", ArtifactKind::doc, false}}) {
        const auto summary = minimalSummary(type);
        EXPECT_EQ(summary.kind(), kind) << type;
        EXPECT_EQ(summary.isTemplate(), isTemplate) << type;
        // Parsed again for each row, so that only the type differs from the full record.
        auto json = nlohmann::json::parse(fullArtifact);
        json["type"] = type;
        const auto artifact = Artifact::fromJson(json);
        EXPECT_EQ(artifact.kind(), kind) << type;
        EXPECT_EQ(artifact.isTemplate(), isTemplate) << type;
    }
}

// The two empty braces are the summary and the actor detail, and 9 is the creation time. Only the
// revision number, kept time and label vary.
RevisionSummary entry(std::int64_t revision, std::optional<std::int64_t> keptAt, std::optional<QString> label)
{
    return {revision, QStringLiteral("T"), {}, QStringLiteral("me"), {}, 9, keptAt, std::move(label)};
}

TEST(ArtifactRecords, revisionDecodeTable)
{
    // A label without a kept time is decoded as it stands. Whether such an entry counts as kept is
    // settled in keptRevisions.
    expectRows<RevisionSummary>({
        {"kept", R"({"revision":4,"title":"T","actor":"me","created_at":9,"kept_at":11,"label":"v1"})",
         entry(4, 11, QStringLiteral("v1"))},
        {"labelWithoutKeptTime",
         R"({"revision":4,"title":"T","actor":"me","created_at":9,"kept_at":null,"label":"v1"})",
         entry(4, std::nullopt, QStringLiteral("v1"))},
        {"withDetails",
         R"({"revision":4,"title":"T","summary":"tidied","actor":"agent","actor_detail":"Claude","created_at":9})",
         RevisionSummary{4,
                         QStringLiteral("T"),
                         QStringLiteral("tidied"),
                         QStringLiteral("agent"),
                         QStringLiteral("Claude"),
                         9,
                         {},
                         {}}},
        {"missingActor", R"({"revision":4,"title":"T","created_at":9})", std::nullopt},
        {"revisionAsText", R"({"revision":"4","title":"T","actor":"me","created_at":9})", std::nullopt},
    });
    // The JSON has an empty attachments list, so the expected record needs an empty vector and not
    // an empty optional.
    expectRows<Revision>({
        {"complete",
         R"({"revision":4,"title":"T","content":"# T","actor":"me","created_at":9,"kept_at":11,"label":"v1",)"
         R"("attachments":[],"page_url":"https://p"})",
         Revision{4,
                  QStringLiteral("T"),
                  QStringLiteral("# T"),
                  {},
                  QStringLiteral("me"),
                  {},
                  9,
                  11,
                  QStringLiteral("v1"),
                  std::vector<Attachment>{},
                  QStringLiteral("https://p")}},
        {"missingContent", R"({"revision":4,"title":"T","actor":"me","created_at":9})", std::nullopt},
        {"keptAtAsText", R"({"revision":4,"title":"T","content":"","actor":"me","created_at":9,"kept_at":"11"})",
         std::nullopt},
    });
}

TEST(ArtifactRecords, keptRevisions)
{
    EXPECT_EQ(RevisionSummary::keptMax, 20);
    const auto kept = entry(4, 11, QStringLiteral("v1"));
    EXPECT_EQ(kept.id(), 4);
    EXPECT_TRUE(kept.isKept());
    // The kept time alone decides: a label without it does not make a revision kept.
    EXPECT_FALSE(entry(4, std::nullopt, QStringLiteral("v1")).isKept());

    const Revision revision{
        4, QStringLiteral("T"), QStringLiteral("# T"), {}, QStringLiteral("me"), {}, 9, 11, QStringLiteral("v1"), {},
        {}};
    // Passing no entry clears the kept time and the label together and leaves the content and the
    // revision number as they were.
    const auto unkept = revision.kept(std::nullopt);
    EXPECT_FALSE(unkept.isKept());
    EXPECT_FALSE(unkept.label.has_value());
    EXPECT_EQ(unkept.content, revision.content);
    EXPECT_EQ(unkept.revision, 4);
    // Another revision's entry still lends its kept time and label.
    const auto relabelled = unkept.kept(entry(9, 30, QStringLiteral("final")));
    EXPECT_EQ(relabelled.keptAt, 30);
    EXPECT_EQ(relabelled.label, QStringLiteral("final"));
    // The number stays 4 although the entry passed in belongs to revision 9, since only its kept
    // time and label are taken over.
    EXPECT_EQ(relabelled.revision, 4);
    // The three records differ only in kept time and label, so both equality and the set must take
    // these into account. The repeated first one adds nothing.
    EXPECT_EQ((QSet<Revision>{revision, unkept, relabelled, revision}).size(), 3);
}

} // namespace
