/*
 * Checks how internal attachment links in a note become addresses a reader can open, or file names
 * when the note is exported. A helper builds the attachment lists, short words in the case texts
 * are swapped for full link targets, and results are compared with literal text. A table drives
 * the parameterised display test; the plain tests deal with encoding, relative addresses, the list
 * of referenced ids and exported names. The tests share constant ids but no changing state, so
 * their order does not matter.
 */
#include <PellarKit/notes/NoteText.h>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

const QString chartID = q("0123abcd-0123-4567-89ab-0123456789ab");
const QString pdfID = q("11111111-0123-4567-89ab-0123456789ab");
const QString unknownID = q("99999999-0123-4567-89ab-0123456789ab");

// Fields are given by position, so a change in the order of Attachment's members has to be
// repeated here. With original left out the last field is empty, and an export then falls back on
// url.
Attachment attachment(const QString &id, const char *filename, const char *type, const char *url,
                      std::optional<const char *> original = std::nullopt)
{
    return Attachment{
        id,     q(filename),  q(type),      1,
        q(url), std::nullopt, std::nullopt, original ? std::optional<QString>(q(*original)) : std::nullopt};
}

// "CHART", "PDF" and "GONE" stand for internal links to the chart image, the
// PDF file and an id without attachment.
QString withIDs(const char *text)
{
    // Matching is case-sensitive, so link texts such as "Chart" and "Spec" survive. A case text
    // must not use the three capital words for anything else.
    return q(text)
        .replace(q("CHART"), q("pellar:") + chartID)
        .replace(q("PDF"), q("pellar:") + pdfID)
        .replace(q("GONE"), q("pellar:") + unknownID);
}

// Both text and expected pass through withIDs, so an expected text may name a link that has to
// stay as it was.
struct DisplayCase {
    const char *name;
    const char *text;
    bool dropFiles;
    ImageSize size;
    const char *expected;
};

void PrintTo(const DisplayCase &c, std::ostream *out) { *out << c.name; }

class NoteTextWithAttachments : public ::testing::TestWithParam<DisplayCase> { };

TEST_P(NoteTextWithAttachments, resolvesLinksForDisplay)
{
    const auto &c = GetParam();
    const std::vector<Attachment> attachments{
        attachment(chartID, "chart.png", "image/png", "https://h/f/1?sig=x"),
        attachment(pdfID, "spec.pdf", "application/pdf", "https://h/f/2#page=2"),
        // A repeated id: the first attachment is the one, here and in exports.
        attachment(chartID, "other.pdf", "application/pdf", "https://h/never"),
    };
    EXPECT_EQ(NoteText::withAttachments(withIDs(c.text), attachments, c.dropFiles, c.size).toStdString(),
              withIDs(c.expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextWithAttachments,
    ::testing::Values(DisplayCase{"smallImage", "![Chart](CHART)", false, ImageSize::small,
                                  "![Chart](<https://h/f/1?sig=x&size=small>)"},
                      DisplayCase{"largeImage", "![Chart](CHART)", false, ImageSize::large,
                                  "![Chart](<https://h/f/1?sig=x>)"},
                      DisplayCase{"plainLinkToImageNeverSized", "[Report](CHART)", false, ImageSize::small,
                                  "[Report](<https://h/f/1?sig=x>)"},
                      DisplayCase{"sizeGoesBeforeTheFragment", "![Spec](PDF)", false, ImageSize::small,
                                  "![Spec](<https://h/f/2?size=small#page=2>)"},
                      DisplayCase{"unknownIdCollapsesToText", "See ![Old](GONE) and [x](GONE).", false,
                                  ImageSize::large, "See Old and x."},
                      DisplayCase{"standaloneFileLineDropped", "Intro\n\n  [Spec](PDF)\t\nAfter", true,
                                  ImageSize::large, "Intro\n\nAfter"},
                      DisplayCase{"standaloneFileLineWindowsEnding", "Intro\r\n[Spec](PDF)\r\nAfter", true,
                                  ImageSize::large, "Intro\r\nAfter"},
                      DisplayCase{"standaloneFileAtEnd", "Intro\n[Spec](PDF)", true, ImageSize::large, "Intro\n"},
                      DisplayCase{"fileLineWithTextStays", "See [Spec](PDF)\nAfter", true, ImageSize::large,
                                  "See [Spec](<https://h/f/2#page=2>)\nAfter"},
                      DisplayCase{"imageLineStays", "[Chart](CHART)\n![Chart](CHART)\n", true, ImageSize::large,
                                  "[Chart](<https://h/f/1?sig=x>)\n![Chart](<https://h/f/1?sig=x>)\n"},
                      DisplayCase{"fileLineKeptWithoutDropping", "[Spec](PDF)\n", false, ImageSize::large,
                                  "[Spec](<https://h/f/2#page=2>)\n"},
                      DisplayCase{"codeUntouched", "`[Spec](PDF)`\n```\n![c](CHART)\n```\n[Spec](PDF)\n", true,
                                  ImageSize::large, "`[Spec](PDF)`\n```\n![c](CHART)\n```\n"},
                      DisplayCase{"upperCaseIdIsNoLink", "[x](pellar:0123ABCD-0123-4567-89ab-0123456789ab)", true,
                                  ImageSize::large, "[x](pellar:0123ABCD-0123-4567-89ab-0123456789ab)"},
                      DisplayCase{"noInternalLinks", "`code` [a](https://h) https://h/b", true, ImageSize::small,
                                  "`code` [a](https://h) https://h/b"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoteTextWithAttachments, addressesCannotLeaveTheirAngleBrackets)
{
    const std::vector<Attachment> attachments{
        attachment(chartID, "a.png", "image/png", "https://h/a>)[x](javascript:alert(1))\n# injected"),
        attachment(pdfID, "b.pdf", "application/pdf", "javascript:alert(1)"),
    };
    // Characters that could end the destination are percent-encoded: ">" to %3E, ")" to %29, the
    // line break to %0A. The "#" still starts the fragment, so size=small lands in front of it.
    // The javascript address is refused, which leaves just the link text "b".
    EXPECT_EQ(NoteText::withAttachments(withIDs("![a](CHART) [b](PDF)"), attachments, false, ImageSize::small),
              q("![a](<https://h/a%3E%29[x]%28javascript:alert%281%29%29%0A?size=small#%20injected>) b"));
}

TEST(NoteTextWithAttachments, relativeAddressesStayAndOtherSchemesGo)
{
    struct Row {
        const char *url;
        const char *expected;
    };
    // A scheme counts when the address starts with it in valid form. The leading blank and the
    // inner tab break that form, so those two rows are relative paths and come out encoded, while
    // "JavaScript:" is recognised despite its capitals and leaves the link text. An https address
    // without a host is refused too.
    const Row rows[] = {
        {"/v1/files/4", "[F](</v1/files/4>)"},
        {"files/4?sig=a b", "[F](<files/4?sig=a%20b>)"},
        {"../4#x", "[F](<../4#x>)"},
        {"//h/4", "[F](<//h/4>)"},
        {" javascript:alert(1)", "[F](<%20javascript:alert%281%29>)"},
        {"java\tscript:alert(1)", "[F](<java%09script:alert%281%29>)"},
        {"javascript:alert(1)", "F"},
        {"JavaScript:alert(1)", "F"},
        {"data:text/html,x", "F"},
        {"file:///etc/passwd", "F"},
        {"pellar:0123abcd-0123-4567-89ab-0123456789ab", "F"},
        {"https:///a", "F"},
        {"", "F"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url);
        const std::vector<Attachment> attachments{attachment(pdfID, "f.pdf", "application/pdf", row.url)};
        EXPECT_EQ(NoteText::withAttachments(withIDs("[F](PDF)"), attachments, false, ImageSize::large).toStdString(),
                  row.expected);
    }
    const std::vector<Attachment> image{attachment(chartID, "c.png", "image/png", "/v1/files/4?a=1")};
    EXPECT_EQ(NoteText::withAttachments(withIDs("![C](CHART)"), image, false, ImageSize::small),
              q("![C](</v1/files/4?a=1&size=small>)"));
}

TEST(NoteTextReferencedIDs, everyTargetOnceInOrder)
{
    // Ids are collected from code spans and fences as well, unlike link display, which leaves code
    // alone. The PDF id occurs three times and is listed once, at its first place.
    EXPECT_EQ(NoteText::referencedIDs(withIDs("[a](PDF) `CHART` PDF ![b](PDF)\n```\nGONE\n```")),
              (QStringList{pdfID, chartID, unknownID}));
    EXPECT_EQ(NoteText::referencedIDs(q("pellar:0123ABCD-0123-4567-89ab-0123456789ab and pellar:short")),
              QStringList{});
}

TEST(NoteTextExportedAttachments, namesFilesBesideTheNoteAndPointLinksThere)
{
    const QString a = q("aaaaaaaa-0000-0000-0000-000000000000");
    const QString b = q("bbbbbbbb-0000-0000-0000-000000000000");
    const QString c = q("cccccccc-0000-0000-0000-000000000000");
    const QString d = q("dddddddd-0000-0000-0000-000000000000");
    const QString e = q("eeeeeeee-0000-0000-0000-000000000000");
    const QString f = q("ffffffff-0000-0000-0000-000000000000");
    // Names are compared without regard to case, so "a.png", "A.png" and "a.png" need the numbers
    // 2 and 3. The number goes before the last suffix: "archive.tar.gz" becomes "archive.tar
    // (2).gz".
    const std::vector<Attachment> attachments{
        attachment(a, "a.png", "image/png", "https://h/1", "https://h/1/original"),
        attachment(b, "A.png", "image/png", "https://h/2"),
        attachment(c, "a.png", "image/png", "https://h/3"),
        attachment(d, "archive.tar.gz", "application/gzip", "https://h/4"),
        attachment(e, "archive.tar.gz", "application/gzip", "https://h/5"),
        attachment(f, "README", "text/plain", "https://h/6"),
        // Repeated id: left out, as display leaves it out.
        attachment(a, "never.png", "image/png", "https://h/never"),
    };
    // The second link sits in a code span and is rewritten all the same. The link to the unknown
    // id stays as written instead of shrinking to its text as in display.
    const QString content = q("![x](pellar:") + a + q(") `[y](pellar:") + b + q(")` [z](pellar:") + unknownID
        + q(")\n[r](pellar:") + f + q(")");
    const auto note = NoteText::exportedAttachments(q("Notes/Plan.md"), content, attachments);
    EXPECT_EQ(note.content,
              q("![x](<Plan files/a.png>) `[y](<Plan files/A (2).png>)` [z](pellar:") + unknownID
                  + q(")\n[r](<Plan files/README>)"));
    // Files are listed in attachment order, linked from the note or not, with paths that include
    // the note's folder; links in the text start beside the note, without "Notes/". The original
    // address wins over url where there is one.
    const std::vector<NoteText::ExportedFile> expected{
        {q("Notes/Plan files/a.png"), q("https://h/1/original")},
        {q("Notes/Plan files/A (2).png"), q("https://h/2")},
        {q("Notes/Plan files/a (3).png"), q("https://h/3")},
        {q("Notes/Plan files/archive.tar.gz"), q("https://h/4")},
        {q("Notes/Plan files/archive.tar (2).gz"), q("https://h/5")},
        {q("Notes/Plan files/README"), q("https://h/6")},
    };
    EXPECT_EQ(note.files, expected);

    // Without ".md" the whole last segment names the folder, so both spellings of the path give
    // "Plan files".
    const auto withoutSuffix = NoteText::exportedAttachments(q("Notes/Plan"), q("x"), {attachments[0]});
    EXPECT_EQ(withoutSuffix.files.front().path, q("Notes/Plan files/a.png"));
    EXPECT_EQ(NoteText::exportedAttachments(q("Plan.md"), content, {}), (NoteText::ExportedNote{content, {}}));
}

TEST(NoteTextExportedAttachments, hostileNamesStayOneSafeSegmentInsideTheLink)
{
    const QString a = q("aaaaaaaa-0000-0000-0000-000000000000");
    const QString b = q("bbbbbbbb-0000-0000-0000-000000000000");
    const QString c = q("cccccccc-0000-0000-0000-000000000000");
    const QString d = q("dddddddd-0000-0000-0000-000000000000");
    const std::vector<Attachment> attachments{
        attachment(a, "../../etc/passwd", "text/plain", "https://h/1"),
        attachment(b, "x>)\n[y](javascript:1)<%41.png", "image/png", "https://h/2"),
        attachment(c, "caf\xC3\xA9.txt", "text/plain", "https://h/3"),
        attachment(d, "cafe\xCC\x81.TXT", "text/plain", "https://h/4"),
    };
    const QString content
        = q("[a](pellar:") + a + q(") [b](pellar:") + b + q(") [c](pellar:") + c + q(") [d](pellar:") + d + q(")");
    const auto note = NoteText::exportedAttachments(q("N.md"), content, attachments);
    ASSERT_EQ(note.files.size(), 4U);
    // Each "/" turns into "-" and the leading dots go, so no path step is left in the name. In the
    // second name ">", "<", ":" and the line break turn into "-" as well, while brackets and "%"
    // stay.
    EXPECT_EQ(note.files[0].path, q("N files/-..-etc-passwd"));
    EXPECT_EQ(note.files[1].path, q("N files/x-)-[y](javascript-1)-%41.png"));
    // The same name in composed and decomposed spelling and another case is
    // one name on the disk.
    EXPECT_EQ(note.files[3].path, q("N files/cafe\xCC\x81 (2).TXT"));
    // The "%" in the file's name is a literal character, so the link writes it as %25; a plain %41
    // would be decoded to "A" and point to another file. Accents and blanks stay unencoded here.
    EXPECT_EQ(note.content,
              q("[a](<N files/-..-etc-passwd>) [b](<N files/x-)-[y](javascript-1)-%2541.png>) "
                "[c](<N files/caf\xC3\xA9.txt>) [d](<N files/cafe\xCC\x81 (2).TXT>)"));
}

} // namespace
