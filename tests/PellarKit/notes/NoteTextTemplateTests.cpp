/*
 * Checks the template format in both directions: kind and folder are read from front matter, and
 * written again within a byte limit, shrinking a long note to a skeleton of its headings. Reading
 * is tested by fixed cases and by random texts compared with a second reader built on regular
 * expressions. Writing runs in a fixture that swaps the global localisation tables before each
 * test and puts them back after it. The last tests cover passcodes and lists of email addresses.
 */
#include <PellarKit/localization/L10n.h>
#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/notes/FolderTree.h>
#include <PellarKit/notes/NoteText.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <random>
#include <set>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

struct ReadCase {
    const char *name;
    const char *text;
    std::optional<ArtifactKind> type;
    std::optional<const char *> folder;
    const char *body;
};

void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.name; }

class NoteTextReadTemplate : public ::testing::TestWithParam<ReadCase> { };

TEST_P(NoteTextReadTemplate, readsKindAndFolderInAnyLanguage)
{
    const auto &c = GetParam();
    const NoteText::Template read = NoteText::readTemplate(q(c.text));
    EXPECT_EQ(read.type, c.type);
    EXPECT_EQ(read.folder, c.folder ? std::optional<QString>(q(*c.folder)) : std::nullopt);
    EXPECT_EQ(read.body.toStdString(), c.body);
}

// Of several lines for one key the last decides, even when its value is empty or unknown: "kind:
// memo" followed by "tipo: nada" leaves no kind. The markers need a line of their own between
// them, so "---\n---\nBody" is plain text, while a blank line between them makes a block that is
// cut off the body.
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextReadTemplate,
    ::testing::Values(
        ReadCase{"plain", "---\ntype: plan\nfolder: Work\n---\nBody", ArtifactKind::plan, "Work", "Body"},
        ReadCase{"noFrontMatter", "Just text", std::nullopt, std::nullopt, "Just text"},
        ReadCase{"emptyBlockNeedsItsOwnLine", "---\n---\nBody", std::nullopt, std::nullopt, "---\n---\nBody"},
        ReadCase{"blankBlock", "---\n\n---\nBody", std::nullopt, std::nullopt, "Body"},
        ReadCase{"localisedKindWithCapitals", "---\nType: Web Page\n---\n", ArtifactKind::page, std::nullopt, ""},
        ReadCase{"fullWidthColon", "---\n\xE7\xB1\xBB\xE5\x9E\x8B\xEF\xBC\x9A\xE6\x8A\xA5\xE5\x91\x8A\n---\nX",
                 ArtifactKind::report, std::nullopt, "X"},
        ReadCase{"fileIsNoTemplateKind", "---\ntype: file\n---\nX", std::nullopt, std::nullopt, "X"},
        ReadCase{"templateIsNoTemplateKind", "---\ntype: template\n---\nX", std::nullopt, std::nullopt, "X"},
        ReadCase{"folderPartsTrimmed", "---\nOrdner: a / b //c\n---\nX", std::nullopt, "a/b/c", "X"},
        ReadCase{"laterEmptyFolderRemovesIt", "---\nfolder: a\nfolder:\n---\nX", std::nullopt, std::nullopt, "X"},
        ReadCase{"laterUnknownKindRemovesIt", "---\nkind: memo\ntipo: nada\n---\nX", std::nullopt, std::nullopt, "X"},
        ReadCase{"unknownKeysAndLinesSkipped", "---\ntitle: T\nno colon\ntyp: Bericht\n---\nX", ArtifactKind::report,
                 std::nullopt, "X"},
        ReadCase{"decomposedAccentMatches", "---\ntype: Me\xCC\x81mo\n---\nX", ArtifactKind::memo, std::nullopt, "X"},
        ReadCase{"byteOrderMarkAndWindowsLines", "\xEF\xBB\xBF\r\n---\r\ntype: doc\r\n---\r\nBody\r\n",
                 ArtifactKind::doc, std::nullopt, "Body\r\n"},
        ReadCase{"otherLineBreaksSplitTheBlock",
                 "---\ntype: api\xE2\x80\xA8"
                 "folder: F\n---\n",
                 ArtifactKind::api, "F", ""},
        ReadCase{"closingMarkerWithBlanks", "---\ntype: doc\n  ---  \nX", ArtifactKind::doc, std::nullopt, "X"},
        ReadCase{"frontMatterMustBeFirst", "Intro\n---\ntype: doc\n---\nX", std::nullopt, std::nullopt,
                 "Intro\n---\ntype: doc\n---\nX"}),
    [](const auto &info) { return std::string(info.param.name); });

// Front matter read with the two patterns that define it, straight from
// ICU: the reference for the one-pass reading.
NoteText::Template byPatterns(const QString &text)
{
    using namespace PellarKit;
    // Group 1 is lazy and so ends at the first line that holds just "---" and blanks. The patterns
    // are static because the random test calls this function 20,000 times and compiling is needed
    // once.
    static const auto frontMatter
        = ICURegex::compile(u"^\\x{FEFF}?\\s*---[ \\t]*\\r?\\n([\\s\\S]*?)\\r?\\n[ \\t]*---[ \\t]*(?:\\r?\\n|$)");
    // Neither colon may occur in the key, so the first one splits the line and later ones belong
    // to the value: "type:a:b" gives "a:b".
    static const auto entry = ICURegex::compile(u"^\\s*([^:\\x{FF1A}]+?)\\s*[:\\x{FF1A}]\\s*(.*?)\\s*$");
    static const auto lineBreaks = ICURegex::compile(u"[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]");
    NoteText::Template result{std::nullopt, std::nullopt, text};
    // The matcher keeps a reference to this string, so it needs a name and must outlive the
    // matcher; a temporary would leave the reference dangling.
    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(frontMatter->matcher(source, status));
    if (!matcher->lookingAt(status) || U_FAILURE(status))
        return result;
    const QString block = ICUString::toQString(matcher->group(1, status));
    // ICU counts positions in UTF-16 units, as QString does, so the end of the match serves as an
    // index without conversion.
    result.body = text.mid(matcher->end(status));
    // Turns "\r\n" into two breaks; the empty line this makes is skipped by the split below.
    const QString marked = ICURegex::replaceEach(block, *lineBreaks, [](auto &, auto &) { return QStringLiteral("\n"); });
    for (const QString &line : marked.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const icu::UnicodeString lineSource = ICUString::from(line);
        std::unique_ptr<icu::RegexMatcher> pair(entry->matcher(lineSource, status));
        if (!pair->matches(status) || U_FAILURE(status))
            continue;
        // The keys this table can make, as spelled in any case with blanks
        // around; a value's kind is looked up through a template of one line.
        const QString key = ICUString::toQString(pair->group(1, status));
        const QString value = ICUString::toQString(pair->group(2, status));
        QString folded = key;
        while (!folded.isEmpty() && (folded.front() == QLatin1Char(' ') || folded.front() == QLatin1Char('\t')))
            folded.remove(0, 1);
        while (!folded.isEmpty() && (folded.back() == QLatin1Char(' ') || folded.back() == QLatin1Char('\t')))
            folded.chop(1);
        folded = folded.toLower();
        // Just the keys the random table can make are known here. A further key that readTemplate
        // knows needs a branch here when it is added there, or the two readers will disagree.
        if (folded == QLatin1String("type") || folded == QString::fromUtf8("\xE7\xB1\xBB\xE5\x9E\x8B")) {
            // Assigned for unknown values too, so a later line can clear the kind. The word itself
            // is looked up by readTemplate, so this comparison tests which line counts, and the
            // fixed cases test the words.
            result.type
                = NoteText::readTemplate(QStringLiteral("---\ntype: ") + value + QStringLiteral("\n---\n")).type;
        } else if (folded == QLatin1String("folder") || folded == QLatin1String("ordner")) {
            const QStringList parts = FolderTree::parts(value);
            result.folder = parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(QLatin1Char('/')));
        }
    }
    return result;
}

TEST(NoteTextReadTemplate, agreesWithItsPatternsOnRandomText)
{
    std::mt19937 random(20270103);
    // An entry listed twice is drawn twice as often: "\n" has two chances in seven among the line
    // breaks.
    auto pick = [&random](std::initializer_list<const char *> choices) {
        return QString::fromUtf8(*(choices.begin() + random() % choices.size()));
    };
    auto blanks = [&] { return pick({"", "", " ", "\t", "  \t", "\xC2\xA0", "\xE3\x80\x80"}); };
    auto lineBreak = [&] { return pick({"\n", "\n", "\r\n", "\r", "\x0B", "\xE2\x80\xA8", "\xC2\x85"}); };
    int matched = 0;
    for (int n = 0; n < 20000; ++n) {
        QString text = pick({"", "", "\xEF\xBB\xBF", " \n", "\xE2\x80\xA8", "\x0B", "x"});
        text += pick({"---", "---", "--- \t", "----", "--"}) + pick({"\n", "\n", "\r\n", "\r", " "});
        for (int lines = static_cast<int>(random() % 5); lines > 0; --lines) {
            text += blanks() + pick({"type", "Type", "\xE7\xB1\xBB\xE5\x9E\x8B", "folder", "Ordner", "x", "", " "})
                + blanks() + pick({":", ":", "\xEF\xBC\x9A", "", "::"}) + blanks()
                + pick({"doc", "Report", " a / b ", "", "file", "Web page", "a:b", "---"}) + blanks() + lineBreak();
        }
        // Cuts off the last character in about half of the texts, so the closing marker may follow
        // the last entry without a blank line, and "\r\n" may be left as "\r".
        text.chop(random() % 2);
        text += pick({"\n---", "\n---", "\r\n  ---\t", "\n----", "\n---x", "---", "\n\n---"});
        // The literal is split after U+2028 because "B" is a hex digit and would be read as part
        // of the escape.
        text += pick({"", "\n", "\r\n", "\r", "\xE2\x80\xA8", "\nBody", "\xE2\x80\xA8" "Body", "\n---\n"});
        const auto expected = byPatterns(text);
        const auto read = NoteText::readTemplate(text);
        ASSERT_EQ(read, expected) << text.toStdString();
        // A match takes at least the markers off, so a body that differs from the text means front
        // matter was found.
        matched += read.body != text;
    }
    // The table must reach front matter often, or it compares little.
    EXPECT_GT(matched, 2000);
}

TEST(NoteTextTemplates, kindsAndNames)
{
    for (const char *kind : {"doc", "plan", "api", "report", "diagram", "page", "memo"})
        EXPECT_TRUE(NoteText::canBecomeTemplate(q(kind))) << kind;
    // Here the kind must be the exact lower-case word; readTemplate is more lenient and takes "Web
    // Page" for a page.
    for (const char *kind : {"file", "template", "Doc", " doc", ""})
        EXPECT_FALSE(NoteText::canBecomeTemplate(q(kind))) << kind;

    EXPECT_EQ(NoteText::templateName(q("  My  weekly\nplan \xE2\x80\xA8x\xC2\xA0y")), q("Myweeklyplanxy"));
    const QString fifty = QString(50, QLatin1Char('a'));
    EXPECT_EQ(NoteText::templateName(fifty), fifty.left(40));
    // Forty user-perceived characters, not forty code units: each flag is two
    // scalars of two code units each.
    const QString flags = q("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(45);
    EXPECT_EQ(NoteText::templateName(flags), flags.left(160));
}

// Replaces the localisation tables with one that holds a single known sentence, so that expected
// skeletons can be compared to the last byte.
class NoteTextTemplateWriting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tables.isValid());
        QFile table(m_tables.path() + QStringLiteral("/notes.en.json"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(R"({"template.skeleton.note":"> Skeleton of a long note."})");
        table.close();
        L10n::resetForTesting(m_tables.path(), m_tables.path() + QStringLiteral("/none"));
        L10n::setLanguage(AppLanguage::en);
    }

    void TearDown() override
    {
        // L10n's state outlives the fixture, while m_tables deletes its directory after this call.
        // Without the reset, later tests would be left with tables from a directory that is gone.
        L10n::resetForTesting(QStringLiteral(":/pellarkit/i18n"), QStringLiteral(":/"));
        L10n::setLanguage(AppLanguage::en);
    }

    QTemporaryDir m_tables;
};

TEST_F(NoteTextTemplateWriting, fullTextUpToTheLimitThenASkeletonThatFits)
{
    // The text is trimmed at both ends and closed with one line break, so the indent before "#
    // Plan" goes while the blank line inside stays.
    const auto small = NoteText::templateFrom(q("plan"), q("\n  # Plan\n\nText  \n"), q("Work/2024"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->text, q("---\ntype: plan\nfolder: Work/2024\n---\n# Plan\n\nText\n"));
    EXPECT_FALSE(small->trimmed);
    const auto read = NoteText::readTemplate(small->text);
    EXPECT_EQ(read.type, ArtifactKind::plan);
    EXPECT_EQ(read.folder, q("Work/2024"));

    // Exactly at the limit stays whole; one byte more becomes a skeleton.
    const QString header = q("---\ntype: doc\n---\n");
    // The 1 is the line break added at the end. The header has 18 bytes; with room and that break
    // it adds up to exactly templateMaxBytes. The 4 below stands for the bytes of "# A\n".
    const qsizetype room = NoteText::templateMaxBytes - header.toUtf8().size() - 1;
    const QString atLimit = q("# A\n") + QString(room - 4, QLatin1Char('x'));
    const auto whole = NoteText::templateFrom(q("doc"), atLimit, std::nullopt);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->trimmed);
    EXPECT_EQ(whole->text.toUtf8().size(), NoteText::templateMaxBytes);
    const auto cut = NoteText::templateFrom(q("doc"), atLimit + QLatin1Char('x'), std::nullopt);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->trimmed);
    EXPECT_EQ(cut->text, header + q("> Skeleton of a long note.\n\n# A\n"));

    // Headings in fences are skipped; either marker toggles the same fence.
    const QString fenced
        = q("# One\n~~~\n# Hidden\n```\n## Two  \n  ### Indented\n#NoSpace\n####### Seven\n") + QString(9000, 'x');
    // The "```" line closes the fence that "~~~" opened, so "# Hidden" is skipped and "## Two"
    // counts. An indent, a missing blank or a seventh "#" keeps a line from being a heading. The
    // 9000 letters push the text over the limit.
    const auto skeleton = NoteText::templateFrom(q("doc"), fenced, std::nullopt);
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->text, header + q("> Skeleton of a long note.\n\n# One\n\n## Two\n"));
}

TEST_F(NoteTextTemplateWriting, skeletonNeverPassesTheLimit)
{
    // Many headings: as many as fit are kept, in order.
    QString many;
    for (int i = 0; i < 3000; ++i)
        many += QStringLiteral("## Heading number %1\n").arg(i);
    const auto kept = NoteText::templateFrom(q("doc"), many, std::nullopt);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->trimmed);
    EXPECT_LE(kept->text.toUtf8().size(), NoteText::templateMaxBytes);
    EXPECT_TRUE(kept->text.contains(q("## Heading number 0\n\n## Heading number 1\n")));
    EXPECT_FALSE(kept->text.contains(q("## Heading number 2999")));

    // One heading longer than the limit is dropped whole.
    const auto longHeading = NoteText::templateFrom(q("doc"), q("# ") + QString(9000, 'h'), std::nullopt);
    ASSERT_TRUE(longHeading);
    // With no heading left, the sentence, the blank line after it and the closing line break
    // remain, hence three breaks in a row.
    EXPECT_EQ(longHeading->text, q("---\ntype: doc\n---\n> Skeleton of a long note.\n\n\n"));

    // A folder path so long that not even the bare skeleton fits: no template
    // rather than one marked trimmed that is still over the limit.
    EXPECT_FALSE(NoteText::templateFrom(q("doc"), QString(9000, 'x'), QString(9000, 'f')));
}

TEST_F(NoteTextTemplateWriting, lineBreaksCannotAddFrontMatterLines)
{
    // As a folder, the first value would write a second "type" line, and the last one wins on
    // reading, so the template would change from doc to memo. Such values are refused, not
    // shortened, as folder and as kind.
    for (const char *value : {"Work\ntype: memo", "Work\rtype: memo", "Work\xE2\x80\xA8type: memo",
                              "Work\xC2\x85type: memo", "Work\x0btype: memo", "Work\x0ctype: memo"}) {
        EXPECT_FALSE(NoteText::templateFrom(q("doc"), q("Body"), q(value))) << value;
        EXPECT_FALSE(NoteText::templateFrom(q(value), q("Body"), std::nullopt)) << value;
    }
    // A colon or marker inside a value stays inside it.
    const auto colon = NoteText::templateFrom(q("doc"), q("Body"), q("a: b --- c"));
    ASSERT_TRUE(colon);
    EXPECT_EQ(NoteText::readTemplate(colon->text).folder, q("a: b --- c"));
}

TEST(NoteTextTemplates, builtinTemplatesReadBack)
{
    const BuiltinTemplate weekly{q("weekly"), q("Weekly"), q("plan"), q("Brief"), q("\n\n# Week\n\n- [ ] x \n\n"),
                                 std::nullopt};
    // One blank line is left between header and text, and readTemplate hands it back as part of
    // the body. The blank after "x" and the empty lines at the end are trimmed.
    EXPECT_EQ(NoteText::templateFromBuiltin(weekly), q("---\ntype: plan\n---\n\n# Week\n\n- [ ] x\n"));
    const auto read = NoteText::readTemplate(*NoteText::templateFromBuiltin(weekly));
    EXPECT_EQ(read.type, ArtifactKind::plan);
    EXPECT_EQ(read.body, q("\n# Week\n\n- [ ] x\n"));

    BuiltinTemplate injected = weekly;
    injected.type = q("plan\nfolder: Everyone");
    EXPECT_FALSE(NoteText::templateFromBuiltin(injected));
}

TEST(NoteTextSharing, passcodesAreFourDigitsFromTheWholeRange)
{
    std::set<QString> seen;
    bool leadingZero = false;
    for (int i = 0; i < 2000; ++i) {
        const QString code = NoteText::randomPasscode();
        ASSERT_EQ(code.size(), 4) << code.toStdString();
        for (const QChar c : code)
            ASSERT_TRUE(c.isDigit()) << code.toStdString();
        leadingZero = leadingZero || code.startsWith(QLatin1Char('0'));
        seen.insert(code);
    }
    // 2000 draws from 10,000 codes: a repeating or narrow source shows here.
    EXPECT_GT(seen.size(), 1700U);
    // Needs its own check: 2000 draws give about 1813 different codes from the whole range, but
    // codes from 1000 to 9999 alone would still give about 1793 and pass the count above.
    EXPECT_TRUE(leadingZero);
}

TEST(NoteTextSharing, emailListsSplitLowerAndDeduplicate)
{
    // The first occurrence sets the place, and an entry without "@" is kept. The full-width
    // semicolon and the ideographic comma separate as well. The literal is split because "a" after
    // \x9B would be read as another hex digit.
    EXPECT_EQ(NoteText::parseEmails(q("A@X, b@Y\xEF\xBC\x9B"
                                      "a@x\xE3\x80\x81 c")),
              (QStringList{q("a@x"), q("b@y"), q("c")}));
    EXPECT_EQ(NoteText::parseEmails(q(" \n\t,;, ")), QStringList{});
    // Full lower-casing, and composed and decomposed spellings are one address.
    EXPECT_EQ(NoteText::parseEmails(q("\xC3\x89L\xC3\x89NA@X\xEF\xBC\x8C"
                                      "e\xCC\x81le\xCC\x81na@x\n\xCE\xA3@x")),
              (QStringList{q("\xC3\xA9l\xC3\xA9na@x"), q("\xCF\x83@x")}));
}

} // namespace
