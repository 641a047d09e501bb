/*
 * Checks how a folder and a folder list decode from JSON, and how folders compare and hash. The
 * tables pair a JSON text with the expected record, or with std::nullopt where decoding must fail,
 * and the folder builder supplies the expected side. Later tests check the order of the list and
 * use folders as members of a set.
 */
#include "RecordTable.h"

#include <PellarKit/notes/FolderList.h>

#include <QSet>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

// Only the parent and the file count vary. The id, name and times are the ones written in the JSON
// rows, so the two have to change together.
Folder folder(std::optional<QString> parent, std::int64_t files = 3)
{
    return {QStringLiteral("f1"), std::move(parent), QStringLiteral("Work"), files, 100, 200};
}

TEST(FolderRecords, decodeTable)
{
    // The unknown key "x" is ignored. A null parent and a missing one both mean top level, but a
    // parent of the wrong type fails instead of counting as absent. The time 100.5 has to be
    // refused explicitly, since nlohmann::json would convert it to the integer 100 without an
    // error.
    expectRows<Folder>({
        {"complete",
         R"({"id":"f1","parent_id":"f0","name":"Work","file_count":3,"created_at":100,"updated_at":200,"x":1})",
         folder(QStringLiteral("f0"))},
        {"nullParentIsTopLevel",
         R"({"id":"f1","parent_id":null,"name":"Work","file_count":3,"created_at":100,"updated_at":200})",
         folder(std::nullopt)},
        {"missingParentIsTopLevel", R"({"id":"f1","name":"Work","file_count":3,"created_at":100,"updated_at":200})",
         folder(std::nullopt)},
        {"missingFileCount", R"({"id":"f1","name":"Work","created_at":100,"updated_at":200})", std::nullopt},
        {"nullName", R"({"id":"f1","name":null,"file_count":3,"created_at":100,"updated_at":200})", std::nullopt},
        {"countAsText", R"({"id":"f1","name":"Work","file_count":"3","created_at":100,"updated_at":200})",
         std::nullopt},
        {"fractionalTime", R"({"id":"f1","name":"Work","file_count":3,"created_at":100.5,"updated_at":200})",
         std::nullopt},
        {"camelCaseKey", R"({"id":"f1","name":"Work","fileCount":3,"created_at":100,"updated_at":200})", std::nullopt},
        {"parentAsNumber", R"({"id":"f1","parent_id":7,"name":"Work","file_count":3,"created_at":1,"updated_at":2})",
         std::nullopt},
        {"notAnObject", R"(["f1"])", std::nullopt},
    });
}

TEST(FolderRecords, listDecodeTable)
{
    const auto one = folder(std::nullopt);
    // The last three counters are optional, and null reads like a missing key. A notice count of 0
    // stays a value and differs from an absent one. The inbox count and the folders are required,
    // and one folder that fails to decode fails the list, so no folder goes missing unnoticed.
    expectRows<FolderList>({
        {"complete",
         R"({"folders":[{"id":"f1","name":"Work","file_count":3,"created_at":100,"updated_at":200}],"inbox_count":4,)"
         R"("plugin_connected":true,"feedback_count":2,"notice_count":0})",
         FolderList{{one}, 4, true, 2, 0}},
        {"countersAbsent", R"({"folders":[],"inbox_count":0})",
         FolderList{{}, 0, std::nullopt, std::nullopt, std::nullopt}},
        {"countersNull",
         R"({"folders":[],"inbox_count":0,"plugin_connected":null,"feedback_count":null,"notice_count":null})",
         FolderList{{}, 0, std::nullopt, std::nullopt, std::nullopt}},
        {"missingInboxCount", R"({"folders":[]})", std::nullopt},
        {"missingFolders", R"({"inbox_count":0})", std::nullopt},
        {"oneBadFolderFailsTheList",
         R"({"folders":[{"id":"f1","name":"Work","file_count":3,"created_at":100,"updated_at":200},{"id":"f2"}],"inbox_count":0})",
         std::nullopt},
        {"pluginAsNumber", R"({"folders":[],"inbox_count":0,"plugin_connected":1})", std::nullopt},
    });
}

TEST(FolderRecords, listKeepsTheServiceOrder)
{
    // "b" comes first although both id and name would sort it after "a", so any sorting during
    // decoding would show here.
    const auto list = FolderList::fromJson(nlohmann::json::parse(
        R"({"folders":[{"id":"b","name":"B","file_count":0,"created_at":1,"updated_at":1},)"
        R"({"id":"a","parent_id":"b","name":"A","file_count":0,"created_at":1,"updated_at":1}],"inbox_count":0})"));
    ASSERT_EQ(list.folders.size(), 2u);
    EXPECT_EQ(list.folders[0].id, QStringLiteral("b"));
    EXPECT_EQ(list.folders[1].parentId, QStringLiteral("b"));
}

TEST(FolderRecords, equalityAndHashCoverEveryField)
{
    // Each variant changes one thing: the update time by one, the parent to absent, or the parent
    // to an empty string. An absent parent and an empty one are different values here, although
    // neither names a folder.
    const auto base = folder(QStringLiteral("p"));
    auto later = base;
    later.updatedAt += 1;
    auto top = base;
    top.parentId.reset();
    auto emptyParent = base;
    emptyParent.parentId = QString();
    EXPECT_NE(base, later);
    EXPECT_NE(base, top);
    EXPECT_NE(top, emptyParent);
    // Five entries with "base" given twice must leave four. A hash that differed between equal
    // folders would make it five.
    EXPECT_EQ((QSet<Folder>{base, later, top, emptyParent, base}).size(), 4);
}

} // namespace
