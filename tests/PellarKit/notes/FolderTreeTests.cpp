/*
 * Checks the tree built from a flat folder list: the order of children, lookups by id and by path,
 * chains up to the top, subtrees, totals and the flattened view. Most tests share one sample tree
 * that includes an orphan. The others feed in lists with cycles, repeated ids, counts at the
 * limits of the integer type and a very deep chain, where each walk still has to end with a
 * defined result.
 */
#include <PellarKit/notes/FolderTree.h>

#include <gtest/gtest.h>

#include <limits>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

Folder folder(const char *id, std::optional<const char *> parent, const char *name, std::int64_t files = 0)
{
    return Folder{q(id), parent ? std::optional<QString>(q(*parent)) : std::nullopt, q(name), files, 0, 0};
}

QStringList names(const std::vector<Folder> &folders)
{
    QStringList out;
    for (const auto &f : folders)
        out.push_back(f.name);
    return out;
}

// Shows depth as two spaces per level, so that one list of strings checks both the order and the
// nesting: "Q1" at depth 2 becomes "    Q1".
QStringList flatNames(const std::vector<FolderTree::FlatEntry> &entries)
{
    QStringList out;
    for (const auto &entry : entries)
        out.push_back(QString(entry.depth * 2, QLatin1Char(' ')) + entry.folder.name);
    return out;
}

// Work (2) > { 2024 (3) > { Q1 (4) }, Archive (0) }; Home (1); an orphan
// whose parent is not in the list.
FolderTree sample()
{
    return FolderTree({
        folder("w", std::nullopt, "Work", 2),
        folder("h", std::nullopt, "Home", 1),
        folder("y", "w", "2024", 3),
        folder("a", "w", "Archive", 0),
        folder("q", "y", "Q1", 4),
        folder("o", "missing", "Orphan", 7),
    });
}

// Digits compare by value, so "folder 2" comes before "Folder 10", where a comparison by character
// would reverse them.
TEST(FolderTree, ordersNamesIgnoringCaseWithNumbersByValue)
{
    const FolderTree tree({folder("1", std::nullopt, "Folder 10"), folder("2", std::nullopt, "folder 2"),
                           folder("3", std::nullopt, "Folder 1"), folder("4", std::nullopt, "Alpha")});
    EXPECT_EQ(names(tree.children(std::nullopt)),
              (QStringList{q("Alpha"), q("Folder 1"), q("folder 2"), q("Folder 10")}));
    // Han names by their Mandarin reading: "shanghai" after "beijing", though
    // U+4E0A comes before U+5317.
    EXPECT_TRUE(FolderTree::precedes(q("\xE5\x8C\x97\xE4\xBA\xAC"), q("\xE4\xB8\x8A\xE6\xB5\xB7")));
    // Neither name precedes the other, which makes them equal for sorting. Answering true both
    // ways would break the strict ordering that the standard sort algorithms require. The composed
    // and the decomposed accent are equal in the same sense.
    EXPECT_FALSE(FolderTree::precedes(q("Work"), q("work")));
    EXPECT_FALSE(FolderTree::precedes(q("work"), q("Work")));
    EXPECT_FALSE(FolderTree::precedes(q("Caf\xC3\xA9"), q("Cafe\xCC\x81")));
    EXPECT_TRUE(FolderTree::precedes(q("a2"), q("a10")));

    // Equal names keep the list's order.
    const FolderTree same({folder("x", std::nullopt, "Work"), folder("y", std::nullopt, "work")});
    EXPECT_EQ(same.children(q("")).front().id, q("x"));
}

// One folder id with the results of three walks from it. The id also becomes the name of the test,
// so it may hold only letters, digits and underscores.
struct WalkCase {
    const char *id;
    const char *pathText;
    std::int64_t total;
    std::set<QString> subtree;
};

// GoogleTest finds this by argument type and prints the id for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase &c, std::ostream *out) { *out << c.id; }

class FolderTreeWalks : public ::testing::TestWithParam<WalkCase> { };

TEST_P(FolderTreeWalks, pathTotalAndSubtreeOfAFolder)
{
    const auto &c = GetParam();
    const FolderTree tree = sample();
    EXPECT_EQ(tree.pathText(q(c.id)).toStdString(), c.pathText);
    EXPECT_EQ(tree.total(q(c.id)), c.total);
    EXPECT_EQ(tree.subtree(q(c.id)), c.subtree);
}

// Totals include everything below: "w" has 2 + 3 + 0 + 4 = 9 files and "y" has 3 + 4 = 7. A
// subtree contains the id it was asked for even when no such folder exists, as "nope" shows.
INSTANTIATE_TEST_SUITE_P(
    FolderTree, FolderTreeWalks,
    ::testing::Values(WalkCase{"w", "Work", 9, {q("w"), q("y"), q("a"), q("q")}},
                      WalkCase{"y", "Work / 2024", 7, {q("y"), q("q")}}, WalkCase{"q", "Work / 2024 / Q1", 4, {q("q")}},
                      WalkCase{"a", "Work / Archive", 0, {q("a")}},
                      // The orphan's chain ends at the missing parent.
                      WalkCase{"o", "Orphan", 7, {q("o")}},
                      // Its missing parent lists it as a child but has no total: it is not in the tree.
                      WalkCase{"missing", "", 0, {q("missing"), q("o")}}, WalkCase{"nope", "", 0, {q("nope")}}),
    [](const auto &info) { return std::string(info.param.id); });

// A chain runs from the top down to the folder itself. An unknown id gives an empty chain and no
// folder, not an error. The orphan is absent from the top level and is found only by its id or
// through its missing parent.
TEST(FolderTree, lookupsAndChains)
{
    const FolderTree tree = sample();
    EXPECT_EQ(names(tree.children(std::nullopt)), (QStringList{q("Home"), q("Work")}));
    EXPECT_EQ(names(tree.children(q("w"))), (QStringList{q("2024"), q("Archive")}));
    EXPECT_TRUE(tree.children(q("q")).empty());
    EXPECT_EQ(names(tree.children(q("missing"))), QStringList{q("Orphan")});
    EXPECT_EQ(tree.get(q("q"))->name, q("Q1"));
    EXPECT_FALSE(tree.get(std::nullopt));
    EXPECT_FALSE(tree.get(q("nope")));
    EXPECT_EQ(names(tree.chain(q("q"))), (QStringList{q("Work"), q("2024"), q("Q1")}));
    EXPECT_EQ(names(tree.chain(q("o"))), QStringList{q("Orphan")});
    EXPECT_TRUE(tree.chain(q("nope")).empty());
    EXPECT_EQ(tree.pathText(std::nullopt), QString());
}

TEST(FolderTree, pathsAndFlatteningFollowTheTopLevel)
{
    const FolderTree tree = sample();
    // Parts are trimmed and empty ones dropped, so stray slashes and spaces do no harm, but the
    // names themselves must match in case. The search starts at the top level, which is why the
    // orphan has no path, and a path without any parts finds nothing.
    EXPECT_EQ(tree.byPath(q("/ Work //2024 /Q1 "))->id, q("q"));
    EXPECT_FALSE(tree.byPath(q("work/2024")));
    EXPECT_FALSE(tree.byPath(q("Orphan")));
    EXPECT_FALSE(tree.byPath(q(" / ")));
    EXPECT_EQ(FolderTree::parts(q("/ Work //2024 ")), (QStringList{q("Work"), q("2024")}));

    EXPECT_EQ(flatNames(tree.flat()), (QStringList{q("Home"), q("Work"), q("  2024"), q("    Q1"), q("  Archive")}));
    // The ids passed to flat are left out together with everything below them: without "y" its
    // child "Q1" goes too.
    EXPECT_EQ(flatNames(tree.flat({q("y")})), (QStringList{q("Home"), q("Work"), q("  Archive")}));
    EXPECT_EQ(flatNames(tree.flat({q("w")})), QStringList{q("Home")});

    // Among equal names the first in folder order wins; "Work" then "work".
    const FolderTree twins({folder("b", std::nullopt, "Work"), folder("c", "b", "work"), folder("d", "b", "work")});
    EXPECT_EQ(twins.byPath(q("Work/work"))->id, q("c"));
    EXPECT_FALSE(twins.byPath(q("Work/Work")));

    // The list a tree gives back is enough to rebuild an equal tree.
    EXPECT_EQ(FolderTree(sample().folders()), sample());
    EXPECT_EQ(FolderTree::empty(), FolderTree(std::vector<Folder>{}));
    EXPECT_TRUE(FolderTree::empty().flat().empty());
}

TEST(FolderTree, cyclesAndRepeatedIdsEndEveryWalk)
{
    // Holds a folder that is its own parent, two that are each other's parent, and an id that
    // returns below its own child. A walk that did not remember the ids it had visited would never
    // end on these.
    const FolderTree tree({
        folder("self", "self", "Self", 1),
        folder("a", "b", "A", 1),
        folder("b", "a", "B", 2),
        folder("top", std::nullopt, "Top", 4),
        folder("kid", "top", "Kid", 8),
        // The same id again, now below its own child: the first one counts.
        folder("top", "kid", "Top again", 16),
    });
    EXPECT_EQ(names(tree.chain(q("self"))), QStringList{q("Self")});
    // From "a" the walk goes up to "b", whose parent "a" was already seen, so it stops there with
    // "B" as the topmost name.
    EXPECT_EQ(names(tree.chain(q("a"))), (QStringList{q("B"), q("A")}));
    EXPECT_EQ(tree.pathText(q("kid")), q("Top / Kid"));
    EXPECT_EQ(tree.subtree(q("a")), (std::set<QString>{q("a"), q("b")}));
    EXPECT_EQ(tree.subtree(q("self")), std::set<QString>{q("self")});
    EXPECT_EQ(tree.total(q("self")), 1);
    // The sum of 5 fits 3 for "a", which takes in "b", plus 2 for "b" alone: the loop is cut at
    // one place and not counted round again.
    EXPECT_EQ(tree.total(q("a")) + tree.total(q("b")), 1 + 2 + 2);
    // 4 for "Top" and 8 for "Kid". The 16 of the repeated id are not added.
    EXPECT_EQ(tree.total(q("top")), 12);
    // Flattening starts at the folders without a parent, so the ones in a cycle never appear, and
    // "Top again" is not listed a second time below "Kid".
    EXPECT_EQ(flatNames(tree.flat()), (QStringList{q("Top"), q("  Kid")}));
    EXPECT_EQ(tree.get(q("top"))->name, q("Top"));
    // The list itself keeps all six entries, including the repeated id that the lookups pass over.
    EXPECT_EQ(tree.folders().size(), 6U);
}

TEST(FolderTree, repeatedIdsStayChildrenAndTotalsHoldAtTheEnds)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // Adding 1 to the largest value or -1 to the smallest would overflow, which is undefined for
    // signed integers, so a total has to stop at the limit. The three folders with the id "twin"
    // hold 1, 2 and 4 files, which shows whose count is used.
    const FolderTree tree({
        folder("big", std::nullopt, "Big", most),
        folder("one", "big", "One", 1),
        folder("low", std::nullopt, "Low", least),
        folder("minus", "low", "Minus", -1),
        folder("p", std::nullopt, "P"),
        folder("twin", "p", "Twin A", 1),
        folder("twin", "p", "Twin B", 2),
        folder("twin", "elsewhere", "Twin C", 4),
    });
    EXPECT_EQ(tree.total(q("big")), most);
    EXPECT_EQ(tree.total(q("low")), least);
    // A repeated id is still listed under the parent that each entry names, although looking the
    // id up finds only "Twin A". With 1 file counted for each of the two children, "P" totals 2
    // and not 1 + 2 = 3.
    EXPECT_EQ(names(tree.children(q("p"))), (QStringList{q("Twin A"), q("Twin B")}));
    EXPECT_EQ(names(tree.children(q("elsewhere"))), QStringList{q("Twin C")});
    EXPECT_EQ(tree.get(q("twin"))->name, q("Twin A"));
    // Each child entry counts the total of its id, the first folder's.
    EXPECT_EQ(tree.total(q("p")), 2);
}

TEST(FolderTree, deepChainsNeedNoDeepStack)
{
    std::vector<Folder> folders;
    // Each folder is the only child of the one before it. A recursive walk would need one stack
    // frame per level, 200000 in all, and could run out of stack, so the walks have to keep their
    // state on the heap.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i) {
        const QString id = QString::number(i);
        folders.push_back(
            Folder{id, i == 0 ? std::nullopt : std::optional<QString>(QString::number(i - 1)), id, 1, 0, 0});
    }
    const FolderTree tree(folders);
    // With one file per folder the total equals the number of folders. The last flat entry is also
    // the deepest, at depth - 1, because the first folder has depth 0.
    EXPECT_EQ(tree.total(q("0")), depth);
    EXPECT_EQ(tree.flat().size(), std::size_t(depth));
    EXPECT_EQ(tree.flat().back().depth, depth - 1);
    EXPECT_EQ(tree.chain(QString::number(depth - 1)).size(), std::size_t(depth));
    EXPECT_EQ(tree.subtree(q("0")).size(), std::size_t(depth));
}

} // namespace
