#include "ArchiveTools.h"

#include <PellarKit/notes/Export.h>
#include <PellarKit/notes/NoteText.h>
#include <PellarKit/notes/StoredZip.h>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

const Export::Dirs dirs{q("Inbox"), q("Archive"), q("Templates")};

Folder folder(const char *id, std::optional<const char *> parent, const char *name)
{
    return Folder{q(id), parent ? std::optional<QString>(q(*parent)) : std::nullopt, q(name), 0, 0, 0};
}

ExportedArtifact note(const QString &title, std::optional<const char *> folderId = std::nullopt, bool archived = false,
                      const char *type = "doc", std::vector<Attachment> attachments = {})
{
    return ExportedArtifact{q("id-") + title,
                            q(type),
                            title,
                            q("Text of ") + title,
                            folderId ? std::optional<QString>(q(*folderId)) : std::nullopt,
                            archived ? std::optional<std::int64_t>(1700000000) : std::nullopt,
                            1700000000,
                            std::move(attachments)};
}

Attachment file(const char *id, const char *name)
{
    return Attachment{q(id),        q(name),      q("text/plain"), 1, q("https://h/") + q(id),
                      std::nullopt, std::nullopt, std::nullopt};
}

const FolderTree tree({folder("w", std::nullopt, "Work"), folder("y", "w", "2024"), folder("pf", "w", "Plan files"),
                       folder("xm", "w", "x.md"), folder("bad", std::nullopt, "a/b: c?"),
                       folder("dots", std::nullopt, "..")});

TEST(ExportPaths, foldersArchiveTemplatesAndUniqueNames)
{
    const std::vector<ExportedArtifact> artifacts{
        note(q("Plan"), "w"),
        note(q("Plan"), "w"),
        note(q("plan"), "w"),
        note(q("Q1"), "y"),
        note(q("Old"), "w", true),
        note(q("Old"), std::nullopt, true),
        note(q("Form"), "y", true, "template"),
        note(q("a/b: c?")),
        note(QString()),
        note(q("Lost"), "gone"),
        note(q("Lost"), "gone", true),
        note(q("Caf\xC3\xA9")),
        note(q("CAFE\xCC\x81")),
        note(q("In odd"), "bad"),
        note(q("In dots"), "dots"),
        // A note named like a folder's directory does not take it.
        note(q("x"), "w"),
        note(q("Inside"), "xm"),
    };
    const QStringList expected{
        q("Work/Plan.md"),
        q("Work/Plan (2).md"),
        q("Work/plan (3).md"),
        q("Work/2024/Q1.md"),
        q("Archive/Work/Old.md"),
        q("Archive/Inbox/Old.md"),
        q("Templates/Form.md"),
        q("Inbox/a-b- c-.md"),
        q("Inbox/untitled.md"),
        q("Lost.md"),
        q("Archive/Lost.md"),
        q("Inbox/Caf\xC3\xA9.md"),
        q("Inbox/CAFE\xCC\x81 (2).md"),
        q("a-b- c-/In odd.md"),
        q("untitled/In dots.md"),
        q("Work/x (2).md"),
        q("Work/x.md/Inside.md"),
    };
    EXPECT_EQ(Export::paths(artifacts, tree, dirs), expected);
    // Empty directory names from the caller leave no empty segment.
    EXPECT_EQ(Export::paths({note(q("A"))}, tree, Export::Dirs{}), QStringList{q("A.md")});
}

TEST(ExportPaths, attachmentsNeverTakeANotePath)
{
    // "Work/Plan" has an attachment "x.md"; the folder "Work/Plan files"
    // holds a note "x": both would be "Work/Plan files/x.md".
    const std::vector<ExportedArtifact> artifacts{
        note(q("Plan"), "w", false, "doc", {file("aaaaaaaa-0000-0000-0000-000000000000", "x.md")}),
        note(q("x"), "pf"),
    };
    ExportNames names;
    const QStringList paths = Export::paths(artifacts, tree, dirs, &names);
    EXPECT_EQ(paths, (QStringList{q("Work/Plan.md"), q("Work/Plan files/x.md")}));
    const auto exported = NoteText::exportedAttachments(paths[0], q("[x](pellar:aaaaaaaa-0000-0000-0000-000000000000)"),
                                                        artifacts[0].attachments, &names);
    ASSERT_EQ(exported.files.size(), 1U);
    EXPECT_EQ(exported.files[0].path, q("Work/Plan files/x (2).md"));
    EXPECT_EQ(exported.content, q("[x](<Plan files/x (2).md>)"));
}

TEST(ExportPaths, everySegmentFitsAFileSystem)
{
    const QString longTitle = q("\xE8\xAE\xA1").repeated(120); // 360 bytes
    const std::vector<ExportedArtifact> artifacts{
        note(longTitle, std::nullopt, false, "doc", {file("aaaaaaaa-0000-0000-0000-000000000000", "x")}),
        note(longTitle),
    };
    ExportNames names;
    const QStringList paths = Export::paths(artifacts, tree, dirs, &names);
    const auto exported = NoteText::exportedAttachments(paths[0], QString(), artifacts[0].attachments, &names);
    QStringList all = paths;
    all.push_back(exported.files[0].path);
    for (const QString &path : all) {
        for (const QString &segment : path.split(QLatin1Char('/')))
            EXPECT_LE(segment.toUtf8().size(), 255) << segment.toStdString();
    }
    EXPECT_TRUE(paths[0].endsWith(q("\xE8\xAE\xA1.md")));
    EXPECT_TRUE(paths[1].endsWith(q("\xE8\xAE\xA1 (2).md")));
    EXPECT_TRUE(exported.files[0].path.contains(q("\xE8\xAE\xA1 files/x")));
}

TEST(ExportArchive, hostileTitlesFoldersAndAttachmentsUnpackAsNamed)
{
    const FolderTree hostile({
        folder("f1", std::nullopt, "../../outside"),
        folder("f2", std::nullopt, "C:\\Windows\\System32"),
        folder("f7", std::nullopt, "Work"),
        // Beside the attachment folder of "Work/Plan.md", with a note that
        // would be that note's attachment "X.MD".
        folder("f3", "f7", "Plan files"),
        folder("f4", std::nullopt, "caf\xC3\xA9"),
        folder("f5", std::nullopt, "CAFE\xCC\x81"),
        folder("f6", "f5", "\x1b[31mred\x07"),
    });
    const std::vector<ExportedArtifact> artifacts{
        note(q("/etc/passwd"), "f1"),
        note(q("..\\..\\boot.ini"), "f2"),
        note(q("Plan"), "f7", false, "doc",
             {file("aaaaaaaa-0000-0000-0000-000000000000", "../x.md"),
              file("bbbbbbbb-0000-0000-0000-000000000000", "X.MD"),
              file("cccccccc-0000-0000-0000-000000000000", "line\nbreak\x7f.txt")}),
        note(q("x"), "f3"),
        note(q("."), "f4"),
        note(q(".."), "f5"),
        note(q("N\xC3\xA4me"), "f6"),
        note(q("Na\xCC\x88me"), "f6"),
        note(q("\xE6\x96\x87").repeated(200), "f4"),
        note(q("Plan")),
    };
    ExportNames names;
    const QStringList paths = Export::paths(artifacts, hostile, dirs, &names);
    std::vector<StoredZip::Entry> entries;
    std::map<std::string, std::string> expected;
    auto add = [&](const QString &path, const QByteArray &data) {
        entries.push_back({path, data, QDateTime::currentDateTime()});
        expected[path.toStdString()] = data.toStdString();
    };
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        const QString path = paths[static_cast<qsizetype>(i)];
        const auto exported
            = NoteText::exportedAttachments(path, artifacts[i].content, artifacts[i].attachments, &names);
        add(path, exported.content.toUtf8());
        for (const auto &attachment : exported.files)
            add(attachment.path, attachment.url.toUtf8());
    }
    const QByteArray zip = StoredZip::make(entries);
    const ArchiveCheck check = checkWithTools(zip);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.toStdString();
    EXPECT_FALSE(check.escaped);
    EXPECT_EQ(check.pythonFiles, expected);
    EXPECT_EQ(check.unzipFiles, expected);
    EXPECT_EQ(expected.size(), 13U);
    EXPECT_TRUE(expected.count("Work/Plan files/x.md"));
    EXPECT_TRUE(expected.count("Work/Plan files/X (2).MD"));
}

} // namespace
