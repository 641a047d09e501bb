// The note text functions on hostile input beside ordinary text of the same
// size, in one run (see bench/README.md). A function whose time grows with
// the square of its input shows a ratio in the hundreds or more.
#include <PellarKit/localization/Format.h>
#include <PellarKit/notes/Export.h>
#include <PellarKit/notes/FolderTree.h>
#include <PellarKit/notes/NoteText.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace PellarKit;

namespace {

// The article size limit, in characters; "--size N" sets another, to see how
// a figure grows.
qsizetype size = 512 * 1024;

// Repeats `unit` to `size` characters, then puts `tail` at the end in place
// of the last characters, so that the tail's address or marker is always
// there to be worked on.
QString filled(const QString &unit, const QString &tail = {})
{
    // The division rounds down, hence the extra repeat. With size 10, a unit of 4 and a tail of 3,
    // three repeats give 12 characters, cut to 7, and the tail makes 10. The unit must not be
    // empty and the tail no longer than size, as left() with a negative count returns the whole
    // text.
    QString text = unit.repeated(size / unit.size() + 1).left(size - tail.size());
    return text + tail;
}

// A note as people write them: headings, paragraphs with inline markup and
// bare and written links, lists, quotes, code.
QString ordinary()
{
    // Addresses stand in text, lists, a quote and code, so a function that looks for them meets
    // each setting. Of the two pellar: IDs, the first is the attachment that functions() supplies
    // and the second matches none.
    const QString section = QStringLiteral(
        "## Section\n\n"
        "Some *text* with a [link](https://example.org/a) and a bare https://example.org/b/c?d=1. "
        "More words follow, with `inline code` and **strong** ones.\n\n"
        "- first item, see https://example.org/list\n"
        "- second item\n"
        "  continued here\n\n"
        "1. Step one\n\n"
        "    more at https://example.org/step\n\n"
        "> quoted https://example.org/quote\n\n"
        "```js\nconst a = \"https://example.org/code\";\n```\n\n"
        "![Chart](pellar:0123abcd-0123-4567-89ab-0123456789ab) and [Spec](pellar:ffffffff-0123-4567-89ab-0123456789ab)\n\n");
    // The title is added on top of the filled text, so the note is 9 characters longer than size.
    return QStringLiteral("# Title\n\n") + filled(section);
}

// One table row's input. The names are string literals, so the bare pointers stay valid.
struct Case {
    const char *name;
    QString input;
};

using Run = std::function<void(const QString &)>;

// A function under test with its inputs. The name is both printed and matched against the command
// line; run drops the function's result, as only the time matters.
struct Function {
    const char *name;
    Run run;
    std::vector<Case> hostile;
    QString ordinary = {}; // when empty, the ordinary note
};

// Runs work one to three times and returns the shortest time in seconds.
double bestOfThree(const std::function<void()> &work)
{
    double best = 1e300;
    // The shortest of three: the figure the function can reach, without the
    // machine's other work.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // Only the first run can end the loop here: once a run has taken 5 seconds or less, best
        // stays at or below that.
        if (best > 5)
            break; // one sample of a slow case says enough
    }
    return best;
}

// The input is built by the caller, so the time covers the call alone.
double secondsFor(const Run &run, const QString &input)
{
    return bestOfThree([&] { run(input); });
}

// The leading space parts the address from the filler before it, so it stands as a word of its
// own.
const QString address = QStringLiteral(" https://h/end");
// Carries the ID of the attachment in functions(), so the link refers to a file the call knows.
const QString link = QStringLiteral(" [F](pellar:0123abcd-0123-4567-89ab-0123456789ab)");

std::vector<Case> markdownCases()
{
    // Runs of 1, 2, 3 and more backticks: each length occurs once as built here, so no run finds
    // an equal one to close it. The total grows with the square of the run count, so 1,023 runs
    // are enough for 512 Ki characters.
    QString backticks;
    for (int n = 1; backticks.size() < size; ++n)
        backticks += QString(n, QLatin1Char('`')) + QLatin1Char(' ');
    // Items are indented by 0, 2, 4 and so on up to 398 spaces, then from 0 again. The limit makes
    // a larger size add more items instead of ever longer lines.
    QString nested;
    for (int depth = 0; nested.size() < size; depth = (depth + 1) % 200)
        nested += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("- item\n\n");
    // The backticks and the nested list already fill the room before the tail, so filled() keeps a
    // single pass of them, cut to length. In the last case the address follows the brackets
    // without a space.
    return {
        {"backslashes", filled(QStringLiteral("\\"), address)},
        {"comment openings", filled(QStringLiteral("<!--"), address)},
        {"brackets", filled(QStringLiteral("["), address)},
        {"parentheses", filled(QStringLiteral("("), address)},
        {"angle brackets", filled(QStringLiteral("<"), address)},
        {"open tags", filled(QStringLiteral("<a "), address)},
        {"open links", filled(QStringLiteral("[a]("), address)},
        {"definitions", filled(QStringLiteral("[a]:\n"), address)},
        {"backtick runs", filled(backticks.left(size - address.size()), address)},
        {"fences", filled(QStringLiteral("```\n"), address)},
        {"nested list items", filled(nested, address)},
        {"addresses", filled(QStringLiteral("https://h/a "))},
        {"closing brackets", filled(QStringLiteral("]"), QStringLiteral("https://h/a"))},
    };
}

// Inputs for the functions that deal with pellar: links. The last case is made of valid links
// alone, about 10,700 at the default size and all to one ID, so there the number of matches grows.
std::vector<Case> attachmentCases()
{
    return {
        {"brackets", filled(QStringLiteral("["), link)},
        {"image marks", filled(QStringLiteral("!["), link)},
        {"open targets", filled(QStringLiteral("[a](pellar:"), link)},
        {"backticks", filled(QStringLiteral("`"), link)},
        {"fences", filled(QStringLiteral("```\n"), link)},
        {"links", filled(link)},
    };
}

// Templates: a front matter block of 128 Ki characters, then the body up to
// the size. The ordinary one holds "key: value" lines.
qsizetype blockSize = 128 * 1024;

QString withFrontMatter(const QString &block)
{
    // The markers take 4 and 5 characters, the 9 taken off here. By default a block of 131,072
    // leaves 393,207 for the body, and the whole is exactly size.
    return QStringLiteral("---\n") + block + QStringLiteral("\n---\n") + ordinary().left(size - block.size() - 9);
}

QString ordinaryTemplate()
{
    // The three lines make 49 characters, so dividing by 48 gives slightly more than needed: 2,730
    // repeats are 133,770 characters, which left() cuts to 131,072.
    return withFrontMatter(
        QStringLiteral("type: report\nfolder: Work / 2024\nauthor: someone\n").repeated(blockSize / 48).left(blockSize));
}

std::vector<Case> templateCases()
{
    // Cuts to exactly blockSize, so the last line may be a partial one.
    auto block = [](const QString &line) { return withFrontMatter(line.repeated(blockSize / line.size() + 1).left(blockSize)); };
    // The first two cases subtract the length of their fixed characters, 4 and 8, to fill the
    // block exactly. The last two open a block and hold no closing marker anywhere in the text.
    return {
        {"key then spaces", withFrontMatter(QStringLiteral("type") + QString(blockSize - 4, QLatin1Char(' ')))},
        {"value then spaces",
         withFrontMatter(QStringLiteral("type: d") + QString(blockSize - 8, QLatin1Char(' ')) + QLatin1Char('x'))},
        {"tabs before colon", block(QStringLiteral("k") + QString(1000, QLatin1Char('\t')) + QStringLiteral(":\n"))},
        {"many lines", block(QStringLiteral("folder: a / b\n"))},
        {"colons", block(QStringLiteral(":"))},
        {"no closing marker", QStringLiteral("---\n") + filled(QStringLiteral("type: doc\n"))},
        {"line feeds and spaces", QStringLiteral("---\n") + filled(QStringLiteral("\n   "))},
    };
}

// Builds every input anew from size and blockSize, so both must have their final values before the
// call.
std::vector<Function> functions()
{
    // The lambdas below capture this list by value, because they run after this function has
    // returned and a reference would dangle.
    const std::vector<Attachment> attachments{
        {QStringLiteral("0123abcd-0123-4567-89ab-0123456789ab"), QStringLiteral("a.pdf"),
         QStringLiteral("application/pdf"), 1, QStringLiteral("https://h/f/1"), std::nullopt, std::nullopt,
         std::nullopt},
    };
    // readTemplate and markdownDestination bring an ordinary text of their own, as a plain note
    // has no front matter and is not an address.
    return {
        {"linkURLs", [](const QString &text) { NoteText::linkURLs(text); }, markdownCases()},
        {"body", [](const QString &text) { NoteText::body(text, QStringLiteral("Title")); },
         [] {
             // Called on the spot to extend the shared cases with two about headings. The first
             // ends in a heading that begins with the title passed to body().
             auto cases = markdownCases();
             cases.push_back({"blank lines then heading",
                              filled(QStringLiteral("\n"), QStringLiteral("# Title https://h/a"))});
             cases.push_back({"heading of spaces", QStringLiteral("# ") + filled(QStringLiteral(" "), address)});
             return cases;
         }()},
        {"withAttachments",
         [attachments](const QString &text) { NoteText::withAttachments(text, attachments, true, ImageSize::small); },
         attachmentCases()},
        {"referencedIDs", [](const QString &text) { NoteText::referencedIDs(text); }, attachmentCases()},
        {"exportedAttachments",
         [attachments](const QString &text) {
             NoteText::exportedAttachments(QStringLiteral("Notes/Plan.md"), text, attachments);
         },
         attachmentCases()},
        {"readTemplate", [](const QString &text) { NoteText::readTemplate(text); }, templateCases(), ordinaryTemplate()},
        {"templateFrom",
         [](const QString &text) { NoteText::templateFrom(QStringLiteral("doc"), text, QStringLiteral("a/b")); },
         {
             {"headings", filled(QStringLiteral("# a\n"))},
             {"long heading", QStringLiteral("# ") + filled(QStringLiteral("a"))},
             {"fence lines", filled(QStringLiteral("```\n"))},
             {"spaces after marks", filled(QStringLiteral("#") + QString(100, QLatin1Char(' ')) + QLatin1Char('\n'))},
         }},
        {"templateName", [](const QString &text) { NoteText::templateName(text); },
         {{"spaces", filled(QStringLiteral(" "))}, {"combining marks", filled(QString(QChar(0x301)))}}},
        {"parseEmails", [](const QString &text) { NoteText::parseEmails(text); },
         {{"separators", filled(QStringLiteral(",;"))}, {"one address", filled(QStringLiteral("a@b, "))}}},
        {"title", [](const QString &text) { NoteText::title(text); },
         {
             {"digits", filled(QStringLiteral("1"))},
             {"hashes then spaces", QStringLiteral("######") + filled(QStringLiteral(" "), QStringLiteral("x"))},
             {"skipped lines", filled(QStringLiteral("|\n"), QStringLiteral("T"))},
             {"emphasis marks", filled(QStringLiteral("*_`"))},
         }},
        {"Format::fileName", [](const QString &text) { Format::fileName(text); },
         {
             {"dots inside", QLatin1Char('a') + filled(QStringLiteral("."), QStringLiteral("a"))},
             {"dots", filled(QStringLiteral("."))},
             {"white space", filled(QStringLiteral(" \t"), QStringLiteral("a"))},
             {"forbidden", filled(QStringLiteral("/:*"))},
         }},
        {"FolderTree::parts", [](const QString &text) { FolderTree::parts(text); },
         {{"slashes", filled(QStringLiteral("/"))}, {"spaces", filled(QStringLiteral(" "))}}},
        {"markdownDestination", [](const QString &text) { NoteText::markdownDestination(text); },
         {{"escapes", QStringLiteral("https://h/") + filled(QStringLiteral("%"))},
          {"spaces", QStringLiteral("https://h/") + filled(QStringLiteral(" "))}},
         QStringLiteral("https://h/") + filled(QStringLiteral("files/4?sig=a1&size=small#x"))},
    };
}

// Naming an export: the count of notes (or of one note's attachments) is
// what grows here, beside as many notes of distinct titles.
void exportRows()
{
    constexpr int count = 8000;
    // Each note gets its index as its ID, so between two lists only the titles differ.
    auto notes = [](auto titleOf) {
        std::vector<ExportedArtifact> artifacts;
        for (int i = 0; i < count; ++i)
            artifacts.push_back(ExportedArtifact{QString::number(i), QStringLiteral("doc"), titleOf(i), QString(),
                                                 std::nullopt, std::nullopt, 0, {}});
        return artifacts;
    };
    const auto distinct = notes([](int i) { return QStringLiteral("Note %1").arg(i); });
    // The second list alternates two titles that differ only in case. The third has "a" at even
    // indexes and "a (1)", "a (3)" and so on at odd ones, titles that already look like numbered
    // copies.
    const std::vector<std::pair<const char *, std::vector<ExportedArtifact>>> hostile{
        {"untitled", notes([](int) { return QString(); })},
        {"one title, cases", notes([](int i) { return i % 2 ? QStringLiteral("plan") : QStringLiteral("Plan"); })},
        {"numbered like copies", notes([](int i) { return i % 2 ? QStringLiteral("a (%1)").arg(i) : QStringLiteral("a"); })},
    };
    const Export::Dirs dirs{QStringLiteral("Inbox"), QStringLiteral("Archive"), QStringLiteral("Templates")};
    auto run = [&](const std::vector<ExportedArtifact> &artifacts) {
        return bestOfThree([&] { Export::paths(artifacts, FolderTree::empty(), dirs); });
    };
    // Measured once, on the distinct titles, and used as the divisor for each row below.
    const double floor = run(distinct);
    for (const auto &[name, artifacts] : hostile) {
        const double seconds = run(artifacts);
        std::printf("| Export::paths | %d notes, %s | %.1f ms | %.1f ms | %.2f× |\n", count, name, seconds * 1e3,
                    floor * 1e3, seconds / floor);
        // Output to a pipe or file is buffered, so without this a finished row would not show
        // while a slow case runs.
        std::fflush(stdout);
    }

    // One note with as many attachments, all of one name or each its own.
    auto files = [](auto nameOf) {
        std::vector<Attachment> attachments;
        // The index is padded with zeros to 36 characters, the length of a UUID as text, so the
        // IDs stay distinct: 42 becomes 34 zeros and then 42.
        for (int i = 0; i < count; ++i)
            attachments.push_back(Attachment{QStringLiteral("%1").arg(i, 36, 10, QLatin1Char('0')), nameOf(i),
                                             QStringLiteral("image/png"), 1, QStringLiteral("https://h/f"),
                                             std::nullopt, std::nullopt, std::nullopt});
        return attachments;
    };
    // The text is a single letter without links, so the time depends on the attachments and not on
    // the text.
    auto attach = [](const std::vector<Attachment> &attachments) {
        return bestOfThree(
            [&] { NoteText::exportedAttachments(QStringLiteral("Notes/Plan.md"), QStringLiteral("x"), attachments); });
    };
    // Both lists have the same length and are complete before attach() starts its timer; only the
    // names differ.
    const double own = attach(files([](int i) { return QStringLiteral("image %1.png").arg(i); }));
    const double same = attach(files([](int) { return QStringLiteral("image.png"); }));
    std::printf("| exportedAttachments | %d files of one name | %.1f ms | %.1f ms | %.2f× |\n", count, same * 1e3,
                own * 1e3, same / own);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList only = application.arguments().mid(1);
    // The option and its number are taken out of the list, so that what remains is read as
    // function names.
    if (const qsizetype at = only.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < only.size()) {
        size = only[at + 1].toLongLong();
        // Keeps the default proportion of 128 Ki to 512 Ki: a size of 1,048,576 gives a block of
        // 262,144.
        blockSize = size / 4;
        only.remove(at, 2);
    }
    const QString text = ordinary();
    std::printf("Inputs of %lld characters; the shortest of three runs each.\n\n", static_cast<long long>(size));
    std::printf("| function | hostile input | its time | ordinary text | ratio |\n|---|---|---|---|---|\n");
    // The table is built once and lives through the loop, so all inputs are in memory before the
    // first timing, even when names on the command line pick only some functions.
    for (const auto &function : functions()) {
        // A name must match exactly, including case and any prefix, as in Format::fileName.
        // Without names everything runs.
        if (!only.isEmpty() && !only.contains(QLatin1String(function.name)))
            continue;
        // One baseline per function, taken before its hostile inputs, serves all its rows.
        const double floor = secondsFor(function.run, function.ordinary.isEmpty() ? text : function.ordinary);
        for (const auto &c : function.hostile) {
            const double seconds = secondsFor(function.run, c.input);
            // Seconds become milliseconds for print: 0.012 against 0.003 shows as 12.0 ms, 3.0 ms
            // and a ratio of 4.00.
            std::printf("| %s | %s | %.1f ms | %.1f ms | %.2f× |\n", function.name, c.name, seconds * 1e3,
                        floor * 1e3, seconds / floor);
            std::fflush(stdout);
        }
    }
    // These rows stand apart from the table because they grow by a count of items, which --size
    // does not change. The one name selects both the note rows and the attachment row.
    if (only.isEmpty() || only.contains(QLatin1String("Export::paths")))
        exportRows();
    return 0;
}
