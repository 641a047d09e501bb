#include "NotesServiceTest.h"

#include <QSet>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::await;

namespace {

class FolderAndArtifactCalls : public PellarTest::NotesServiceTest {
protected:
    const Folder *folderNamed(const FolderList &list, const QString &name)
    {
        for (const auto &folder : list.folders) {
            if (folder.name == name)
                return &folder;
        }
        return nullptr;
    }
};

TEST_F(FolderAndArtifactCalls, foldersAreCreatedRenamedMovedAndDeleted)
{
    const auto before = await(notes->folders());
    expectSent("GET", QStringLiteral("/notes/folders"), std::nullopt);
    ASSERT_EQ(before.folders.size(), 4u);
    EXPECT_EQ(before.folders[1].parentId, QStringLiteral("fld-work"));
    EXPECT_EQ(before.inboxCount, 1);
    EXPECT_EQ(before.pluginConnected, true);
    EXPECT_EQ(before.feedbackCount, 2);
    EXPECT_FALSE(before.noticeCount.has_value());

    const auto travel = await(notes->createFolder(QStringLiteral("Travel"), std::nullopt));
    expectSent("POST", QStringLiteral("/notes/folders"), json{{"name", "Travel"}, {"parent_id", nullptr}});
    EXPECT_FALSE(travel.parentId.has_value());
    EXPECT_EQ(travel.name, QStringLiteral("Travel"));
    EXPECT_EQ(travel.fileCount, 0);

    const auto trips = await(notes->createFolder(QStringLiteral("Trips"), travel.id));
    expectSent("POST", QStringLiteral("/notes/folders"),
               json{{"name", "Trips"}, {"parent_id", travel.id.toStdString()}});
    EXPECT_EQ(trips.parentId, travel.id);

    await(notes->renameFolder(trips.id, QStringLiteral("Journeys")));
    expectSent("PATCH", QStringLiteral("/notes/folders/") + trips.id, json{{"name", "Journeys"}});
    await(notes->moveFolder(trips.id, std::nullopt));
    expectSent("PATCH", QStringLiteral("/notes/folders/") + trips.id, json{{"parent_id", nullptr}});
    await(notes->moveFolder(travel.id, trips.id));
    expectSent("PATCH", QStringLiteral("/notes/folders/") + travel.id, json{{"parent_id", trips.id.toStdString()}});
    // A folder cannot go below itself.
    EXPECT_EQ(errorOf(notes->moveFolder(trips.id, travel.id)).code(), QStringLiteral("NOTES_FOLDER_CYCLE"));

    const auto moved = await(notes->folders());
    const auto *journeys = folderNamed(moved, QStringLiteral("Journeys"));
    ASSERT_NE(journeys, nullptr);
    EXPECT_FALSE(journeys->parentId.has_value());
    EXPECT_EQ(folderNamed(moved, QStringLiteral("Travel"))->parentId, trips.id);

    // Deleting a folder sends its notes to the inbox.
    await(notes->deleteFolder(QStringLiteral("fld-reports")));
    expectSent("DELETE", QStringLiteral("/notes/folders/fld-reports"), std::nullopt);
    const auto after = await(notes->folders());
    EXPECT_EQ(folderNamed(after, QStringLiteral("Reports")), nullptr);
    EXPECT_EQ(after.inboxCount, 2);
    EXPECT_TRUE(errorOf(notes->deleteFolder(QStringLiteral("fld-reports"))).isGone());
}

TEST_F(FolderAndArtifactCalls, createSendsOnlyTheGivenKeys)
{
    const auto plain = await(notes->create(QStringLiteral("memo"), QStringLiteral("Groceries"),
                                           QStringLiteral("- milk"), std::nullopt, std::nullopt));
    expectSent("POST", QStringLiteral("/notes/artifacts"),
               json{{"type", "memo"}, {"title", "Groceries"}, {"content", "- milk"}});
    EXPECT_EQ(plain.kind(), ArtifactKind::memo);
    EXPECT_EQ(plain.revision, 1);
    EXPECT_EQ(plain.content, QStringLiteral("- milk"));
    EXPECT_FALSE(plain.folderId.has_value());
    ASSERT_TRUE(plain.attachments.has_value());
    EXPECT_TRUE(plain.attachments->empty());

    const auto filed
        = await(notes->create(QStringLiteral("plan"), QStringLiteral("Offsite"), QStringLiteral("# Offsite"),
                              QStringLiteral("fld-work"), QStringLiteral("Claude")));
    expectSent("POST", QStringLiteral("/notes/artifacts"),
               json{{"type", "plan"},
                    {"title", "Offsite"},
                    {"content", "# Offsite"},
                    {"folder_id", "fld-work"},
                    {"written_by", "Claude"}});
    EXPECT_EQ(filed.folderId, QStringLiteral("fld-work"));
    EXPECT_EQ(await(notes->artifact(filed.id)), filed);
    expectSent("GET", QStringLiteral("/notes/artifacts/") + filed.id, std::nullopt);
}

TEST_F(FolderAndArtifactCalls, artifactsDecodeWithAttachmentsAndTopics)
{
    const auto launch = await(notes->artifact(QStringLiteral("note-launch")));
    EXPECT_EQ(launch.title, QStringLiteral("Launch plan"));
    EXPECT_EQ(launch.revision, 3);
    EXPECT_EQ(launch.kind(), ArtifactKind::plan);
    EXPECT_EQ(launch.source, QStringLiteral("app"));
    EXPECT_EQ(launch.topics, (std::vector<QString>{QStringLiteral("dev")}));
    ASSERT_TRUE(launch.attachments.has_value());
    ASSERT_EQ(launch.attachments->size(), 1u);
    const auto &chart = launch.attachments->front();
    EXPECT_TRUE(chart.isImage());
    EXPECT_EQ(chart.width, 640);
    EXPECT_TRUE(chart.url.endsWith(QLatin1String("/notes/attachments/att-chart")));
    EXPECT_TRUE(launch.content.contains(QLatin1String("pellar:attachment/att-chart")));

    const auto page = await(notes->list(ListSource::inFolder(QStringLiteral("fld-work")), std::nullopt));
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items.front(), launch.summary());
}

TEST_F(FolderAndArtifactCalls, revisingRestoringAndConflicts)
{
    const QString id = QStringLiteral("note-q3");
    const auto revised = await(notes->revise(id, 1, QStringLiteral("Q3 report"), QStringLiteral("# Q3\n\nFinal."),
                                             QStringLiteral("Final figures")));
    expectSent(
        "POST", QStringLiteral("/notes/artifacts/note-q3/revisions"),
        json{
            {"base_revision", 1}, {"title", "Q3 report"}, {"content", "# Q3\n\nFinal."}, {"summary", "Final figures"}});
    EXPECT_EQ(revised.revision, 2);
    EXPECT_EQ(revised.title, QStringLiteral("Q3 report"));

    // The same base revision again is stale now.
    const auto stale = errorOf(notes->revise(id, 1, QStringLiteral("x"), QStringLiteral("y"), std::nullopt));
    expectSent("POST", QStringLiteral("/notes/artifacts/note-q3/revisions"),
               json{{"base_revision", 1}, {"title", "x"}, {"content", "y"}});
    EXPECT_TRUE(stale.isConflict());
    EXPECT_EQ(stale.status(), 409);

    await(notes->restoreRevision(id, 1, 2));
    expectSent("POST", QStringLiteral("/notes/artifacts/note-q3/restore"), json{{"revision", 1}, {"base_revision", 2}});
    const auto restored = await(notes->artifact(id));
    EXPECT_EQ(restored.revision, 3);
    EXPECT_EQ(restored.title, QStringLiteral("Q3 revenue report"));
    EXPECT_TRUE(errorOf(notes->restoreRevision(id, 1, 2)).isConflict());
    EXPECT_TRUE(errorOf(notes->revise(QStringLiteral("note-none"), 1, QString(), QString(), std::nullopt)).isGone());
}

TEST_F(FolderAndArtifactCalls, revisionHistoryKeepsAndUnkeeps)
{
    const QString id = QStringLiteral("note-launch");
    const auto history = await(notes->revisions(id, std::nullopt));
    expectSent("GET", QStringLiteral("/notes/artifacts/note-launch/revisions?limit=50"), std::nullopt);
    ASSERT_EQ(history.items.size(), 3u);
    EXPECT_FALSE(history.hasMore);
    EXPECT_EQ(history.items[0].id(), 3);
    EXPECT_TRUE(history.items[1].isKept());
    EXPECT_EQ(history.items[1].label, QStringLiteral("First draft"));
    EXPECT_EQ(history.items[1].actorDetail, QStringLiteral("Claude"));

    const auto second = await(notes->revision(id, 2));
    expectSent("GET", QStringLiteral("/notes/artifacts/note-launch/revisions/2"), std::nullopt);
    EXPECT_TRUE(second.isKept());
    EXPECT_EQ(second.summary, QStringLiteral("Added the release notes"));
    EXPECT_TRUE(second.content.contains(QLatin1String("Write the notes")));

    const auto kept = await(notes->keepRevision(id, 3, QStringLiteral("Dated")));
    expectSent("PUT", QStringLiteral("/notes/artifacts/note-launch/revisions/3/keep"), json{{"label", "Dated"}});
    EXPECT_EQ(kept.revision, 3);
    EXPECT_TRUE(kept.isKept());
    EXPECT_EQ(kept.label, QStringLiteral("Dated"));

    await(notes->unkeepRevision(id, 2));
    expectSent("DELETE", QStringLiteral("/notes/artifacts/note-launch/revisions/2/keep"), std::nullopt);
    const auto unkept = await(notes->revision(id, 2));
    EXPECT_FALSE(unkept.isKept());
    EXPECT_EQ(unkept, second.kept(std::nullopt));
    EXPECT_TRUE(errorOf(notes->revision(id, 12)).isGone());
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/artifacts/note-launch/revisions/12"));
}

TEST_F(FolderAndArtifactCalls, updateBatchTrashAndRestore)
{
    await(notes->update(QStringLiteral("note-inbox"),
                        {{QStringLiteral("folder_id"), JSONValue("fld-home")},
                         {QStringLiteral("topics"), JSONValue::strings({QStringLiteral("home")})}}));
    expectSent("PATCH", QStringLiteral("/notes/artifacts/note-inbox"),
               json{{"folder_id", "fld-home"}, {"topics", {"home"}}});
    EXPECT_EQ(await(notes->artifact(QStringLiteral("note-inbox"))).folderId, QStringLiteral("fld-home"));
    // The caller's keys go out as given; the service names what it refuses.
    EXPECT_EQ(errorOf(notes->update(QStringLiteral("note-inbox"), {{QStringLiteral("folderId"), JSONValue("x")}}))
                  .firstIssueCode(),
              QStringLiteral("unknown_field"));
    expectSent("PATCH", QStringLiteral("/notes/artifacts/note-inbox"), json{{"folderId", "x"}});

    const std::vector<QString> ids{QStringLiteral("note-q3"), QStringLiteral("note-inbox"),
                                   QStringLiteral("note-none")};
    EXPECT_EQ(await(notes->batch(ids, QStringLiteral("archive"), std::nullopt)), 2);
    expectSent("POST", QStringLiteral("/notes/artifacts/batch"),
               json{{"ids", {"note-q3", "note-inbox", "note-none"}}, {"action", "archive"}});
    EXPECT_EQ(await(notes->batch(ids, QStringLiteral("move"), std::optional<QString>())), 2);
    expectSent("POST", QStringLiteral("/notes/artifacts/batch"),
               json{{"ids", {"note-q3", "note-inbox", "note-none"}}, {"action", "move"}, {"folder_id", nullptr}});
    EXPECT_EQ(await(notes->batch(ids, QStringLiteral("move"), std::optional<QString>(QStringLiteral("fld-work")))), 2);
    expectSent("POST", QStringLiteral("/notes/artifacts/batch"),
               json{{"ids", {"note-q3", "note-inbox", "note-none"}}, {"action", "move"}, {"folder_id", "fld-work"}});
    EXPECT_EQ(await(notes->batch({}, QStringLiteral("unarchive"), std::nullopt)), 0);
    expectSent("POST", QStringLiteral("/notes/artifacts/batch"), json{{"ids", json::array()}, {"action", "unarchive"}});

    await(notes->trash(QStringLiteral("note-q3")));
    expectSent("DELETE", QStringLiteral("/notes/artifacts/note-q3"), std::nullopt);
    const auto trash = await(notes->list(ListSource::trash, std::nullopt));
    QSet<QString> trashed;
    for (const auto &item : trash.items)
        trashed.insert(item.id);
    EXPECT_TRUE(trashed.contains(QStringLiteral("note-q3")));

    await(notes->restore(QStringLiteral("note-q3")));
    expectSent("POST", QStringLiteral("/notes/artifacts/note-q3/undelete"), json::object());
    EXPECT_EQ(lastRequest().body, QByteArray("{}"));
    EXPECT_FALSE(await(notes->artifact(QStringLiteral("note-q3"))).deletedAt.has_value());
}

TEST_F(FolderAndArtifactCalls, searchEncodesTheQueryAsOneValue)
{
    const auto hits = await(notes->search(QStringLiteral("revenue grew")));
    expectSent("GET", QStringLiteral("/notes/search?q=revenue%20grew&limit=30"), std::nullopt);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].id(), QStringLiteral("note-q3"));
    EXPECT_EQ(hits[0].kind(), ArtifactKind::report);
    EXPECT_TRUE(hits[0].snippet.contains(QLatin1String("Revenue grew by 12%")));

    EXPECT_TRUE(await(notes->search(QStringLiteral("a&b=c"))).empty());
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/search?q=a%26b%3Dc&limit=30"));
    const auto symbols = await(notes->search(QStringLiteral("12% & costs")));
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/search?q=12%25%20%26%20costs&limit=30"));
    EXPECT_EQ(symbols.size(), 1u);
    EXPECT_TRUE(await(notes->search(QStringLiteral("x+y?#z"))).empty());
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/search?q=x%2By%3F%23z&limit=30"));

    const auto archived = await(notes->search(QStringLiteral("TENT")));
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_TRUE(archived[0].archived);
}

} // namespace
