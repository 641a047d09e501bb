/*
 * Checks that exported notes and their attachments get unique, portable paths, and that a zip
 * built from them unpacks under exactly those paths. Small builders make folders, notes and
 * attachments. Export::paths turns the notes into one path each, in input order, and
 * NoteText::exportedAttachments then names the attachments of one note from that note's path. Both
 * steps share one ExportNames, which remembers what is taken, so the paths have to be made first.
 * The archive tests pack the result with StoredZip and compare it with what two unpacking tools
 * read back.
 */
#include "ArchiveTools.h"

#include <PellarKit/notes/Export.h>
#include <PellarKit/notes/NoteText.h>
#include <PellarKit/notes/StoredZip.h>

#include <PellarKit/localization/Format.h>

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <random>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// Plain directory names for notes without a folder, for archived notes and for templates. The
// tests that need odd names or none pass their own Dirs.
const Export::Dirs dirs{q("Inbox"), q("Archive"), q("Templates")};

// An absent parent makes a top-level folder. The file count and both times stay 0, as the expected
// paths do not depend on them.
Folder folder(const char *id, std::optional<const char *> parent, const char *name)
{
    return Folder{q(id), parent ? std::optional<QString>(q(*parent)) : std::nullopt, q(name), 0, 0, 0};
}

// The id and the content both derive from the title, so two notes with one title are alike in both
// and can be told apart only by their position in the list. "archived" sets a time rather than a
// flag: a note counts as archived when that optional holds a value.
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

// The url ends in the id, so it differs for each attachment. The archive tests store it as the
// file's data, which shows which attachment landed under which path.
Attachment file(const char *id, const char *name)
{
    return Attachment{q(id),        q(name),      q("text/plain"), 1, q("https://h/") + q(id),
                      std::nullopt, std::nullopt, std::nullopt};
}

// The tree holds a folder named like a note file ("x.md"), one named like the attachment folder of
// "Plan" ("Plan files"), and two whose names cannot be used as they are: "a/b: c?" becomes "a-b-
// c-" and ".." becomes "untitled".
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
    // Entries match the notes by position. "Plan", "Plan" and "plan" share one count because names
    // are compared without case, giving "Plan.md", "Plan (2).md" and "plan (3).md" with each
    // title's own spelling. The composed and the decomposed form of the accented name collide in
    // the same way. A template goes to Templates even when it is archived and has a folder. A
    // folder id that is not in the tree adds no directory, so "Lost" lands at the root, or
    // directly below Archive.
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
    // Passing the same ExportNames to both calls is what lets the attachment step see the note
    // paths. With separate ones, "x.md" would look free and two files would get one path.
    ExportNames names;
    const QStringList paths = Export::paths(artifacts, tree, dirs, &names);
    EXPECT_EQ(paths, (QStringList{q("Work/Plan.md"), q("Work/Plan files/x.md")}));
    const auto exported = NoteText::exportedAttachments(paths[0], q("[x](pellar:aaaaaaaa-0000-0000-0000-000000000000)"),
                                                        artifacts[0].attachments, &names);
    ASSERT_EQ(exported.files.size(), 1U);
    // The note keeps "x.md" and the attachment gives way with the number placed before its
    // extension. The link in the content has to follow the new name, and is relative to the note's
    // own directory "Work".
    EXPECT_EQ(exported.files[0].path, q("Work/Plan files/x (2).md"));
    EXPECT_EQ(exported.content, q("[x](<Plan files/x (2).md>)"));
}

TEST(ExportPaths, everySegmentFitsAFileSystem)
{
    // One character takes three bytes in UTF-8, so the limit has to be counted in bytes: 120
    // characters would pass a check of 255 characters but take 360 bytes.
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
    // The cut must leave whole characters and come before the suffix, so that ".md", " (2).md" and
    // " files" survive in full. Cutting the finished name instead would lose the extension or the
    // number that keeps the two notes apart.
    EXPECT_TRUE(paths[0].endsWith(q("\xE8\xAE\xA1.md")));
    EXPECT_TRUE(paths[1].endsWith(q("\xE8\xAE\xA1 (2).md")));
    EXPECT_TRUE(exported.files[0].path.contains(q("\xE8\xAE\xA1 files/x")));
}

TEST(ExportArchive, hostileTitlesFoldersAndAttachmentsUnpackAsNamed)
{
    // Folder names with parent steps, a drive prefix, backslashes and terminal controls, plus
    // pairs that differ only in case or in Unicode composition. Each has to end up as ordinary
    // directory names inside the unpacking directory.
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
    // Records each file twice: as a zip entry and in the map of what the tools should find. The
    // map is keyed by path, so a path given out twice would overwrite its first entry and leave
    // the map too small.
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
    // Ten notes and three attachments give 13 files, so a smaller count means that two of them
    // shared a path.
    EXPECT_EQ(expected.size(), 13U);
    // The note "x" in the folder "Plan files" holds "x.md". The attachment "X.MD" differs from it
    // only in case and is numbered, since the two would overwrite each other on a file system that
    // ignores case.
    EXPECT_TRUE(expected.count("Work/Plan files/x.md"));
    EXPECT_TRUE(expected.count("Work/Plan files/X (2).MD"));
}

// The names a note gets when each one tries " (2)", " (3)", ... afresh,
// in the directory that Export::paths gave it.
QStringList namedOneByOne(const std::vector<ExportedArtifact> &artifacts, const QStringList &given)
{
    // All directories are claimed before any file is named, so that a note listed early cannot
    // take the name of a directory needed by a later one.
    ExportNames used;
    QStringList directories;
    for (const QString &path : given) {
        // Keeps the trailing slash: "Work/2024/Q1.md" gives "Work/2024/", and chopped(1) then
        // claims "Work/2024". A path without a slash gives -1 + 1 = 0 characters, an empty
        // directory that is not claimed.
        directories.push_back(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
        if (!directories.back().isEmpty())
            used.claimDirectory(directories.back().chopped(1));
    }
    QStringList out;
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        const QString title = Format::fileName(artifacts[i].title);
        const QString &directory = directories[static_cast<qsizetype>(i)];
        // The suffix is passed to segment rather than appended afterwards, so a long title is
        // shortened anew for each number and the whole name still fits.
        QString candidate = directory + ExportNames::segment(title, q(".md"));
        for (int n = 2; !used.isFree(candidate); ++n)
            candidate = directory + ExportNames::segment(title, QStringLiteral(" (%1).md").arg(n));
        used.claimFile(candidate);
        out.push_back(candidate);
    }
    return out;
}

TEST(ExportPaths, namesAsIfEachNoteTriedEveryNumberAfresh)
{
    // 82 characters of three bytes plus "ab" make 248 bytes. With " (9).md" that is exactly 255,
    // and with " (10).md" it is 256, so one character has to go.
    const QString longTitle = q("\xE6\x96\x87").repeated(82) + q("ab");
    // Some titles already look numbered: a note titled "Plan (2)" can hold the name that the
    // second "Plan" would try, so a plain counter per title is not enough. The literal with the
    // sharp s is split because a hex escape would otherwise take in the following "e" as a further
    // digit.
    const char *const titles[] = {"", "Plan", "plan", "PLAN", "Plan (2)", "plan (3)", "a", "a (2)", "a (2) (2)",
                                  "Stra\xC3\x9F" "e", "STRASSE", "Cafe\xCC\x81", "Caf\xC3\xA9", ".", "untitled"};
    const char *const folders[] = {"w", "y", "pf", "xm"};
    // The fixed seed, with plain remainders instead of a distribution, gives the same notes on
    // every platform, as the standard fixes the output of mt19937 but not that of the
    // distributions.
    std::mt19937 random(7);
    std::vector<ExportedArtifact> artifacts;
    for (int i = 0; i < 3000; ++i) {
        // One value beyond the last index stands for the long title.
        const auto pick = random() % (std::size(titles) + 1);
        const QString title = pick == std::size(titles) ? longTitle : q(titles[pick]);
        std::optional<const char *> in;
        if (random() % 3 == 0)
            in = folders[random() % std::size(folders)];
        const char *type = random() % 10 == 0 ? "template" : "doc";
        artifacts.push_back(note(title, in, random() % 4 == 0, type));
    }
    const QStringList paths = Export::paths(artifacts, tree, dirs);
    // The slow search takes its directories from the paths under test, so this compares only the
    // file names. The set below then shows that no path occurs twice.
    EXPECT_EQ(paths, namedOneByOne(artifacts, paths));
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
    // The long title fits with " (9)" and loses a character from " (10)" on.
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const QString &path) {
        // " (12).md" takes 8 bytes, which leaves 247 for the title: the 82 wide characters and
        // "a". The path therefore holds the title without its last two characters, but not the
        // whole title.
        return path.endsWith(q(" (12).md")) && path.contains(longTitle.chopped(2)) && !path.contains(longTitle);
    }));
}

TEST(ExportArchive, controlsAndLoneSurrogatesStayDistinctWhenUnpacked)
{
    // The directory names hold controls too. Next to them the tree has real folders "Inbox" and
    // "Archive", which the caller's names would equal if their controls were simply dropped.
    const Export::Dirs controlled{q("In\tbox"), q("Arch\xC2\x9Bive"), q("Templates\x7F")};
    const FolderTree folders({folder("ib", std::nullopt, "Inbox"), folder("ar", std::nullopt, "Archive")});
    // Titles come in groups that could fall together: one with a control beside "ab" and "a-b",
    // and two different lone surrogates beside U+FFFD, the character that usually replaces them in
    // UTF-8. Names must be settled before encoding, or distinct strings could turn into the same
    // bytes.
    const std::vector<ExportedArtifact> artifacts{
        note(q("a\xC2\x80" "b")),
        note(q("ab")),
        note(q("a-b")),
        note(QStringLiteral("x") + QChar(0xD800)),
        note(QStringLiteral("x") + QChar(0xDC00)),
        note(q("x\xEF\xBF\xBD")),
        note(q("x"), "ib"),
        note(q("x"), "ar"),
        note(q("x"), std::nullopt, true),
        note(q("x"), std::nullopt, false, "template"),
        note(q("Files"), std::nullopt, false, "doc",
             {file("aaaaaaaa-0000-0000-0000-000000000000", "r\xC2\x90.txt"),
              file("bbbbbbbb-0000-0000-0000-000000000000", "r-.txt"),
              file("cccccccc-0000-0000-0000-000000000000", "r.t\xC2\x9Dxt"),
              file("dddddddd-0000-0000-0000-000000000000", "r.t-xt")}),
    };
    ExportNames names;
    const QStringList paths = Export::paths(artifacts, folders, controlled, &names);
    std::vector<StoredZip::Entry> entries;
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < artifacts.size(); ++i) {
        const QString path = paths[static_cast<qsizetype>(i)];
        const auto exported = NoteText::exportedAttachments(path, artifacts[i].content, artifacts[i].attachments, &names);
        entries.push_back({path, exported.content.toUtf8(), QDateTime::currentDateTime()});
        expected[path.toStdString()] = exported.content.toStdString();
        for (const auto &attachment : exported.files) {
            entries.push_back({attachment.path, attachment.url.toUtf8(), QDateTime::currentDateTime()});
            expected[attachment.path.toStdString()] = attachment.url.toStdString();
        }
    }
    // Fewer map keys than entries would mean that two paths became equal as UTF-8, and comparing
    // the unpacked files would then tell little.
    ASSERT_EQ(expected.size(), entries.size());
    const ArchiveCheck check = checkWithTools(StoredZip::make(entries));
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.toStdString();
    EXPECT_EQ(check.pythonFiles, expected);
    EXPECT_EQ(check.unzipFiles, expected);
    for (const QString &path : paths) {
        // A lone surrogate left in a path would not survive the way to UTF-8 and back. The check
        // below covers the controls under 0x20 and the range 0x7F to 0x9F, which includes delete.
        EXPECT_EQ(QString::fromUtf8(path.toUtf8()), path);
        EXPECT_FALSE(std::any_of(path.begin(), path.end(), [](QChar c) {
            return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
        })) << path.toStdString();
    }
}

} // namespace
