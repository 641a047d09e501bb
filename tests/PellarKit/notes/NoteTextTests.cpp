/*
 * Checks the steps that prepare a note's Markdown for display: dropping a first heading that
 * repeats the title, wrapping bare web addresses in angle brackets, and replacing internal links
 * by attachment addresses. A further table covers the encoding that keeps an address inside its
 * brackets. Each step has a case struct, a parameterised suite and a table whose case names become
 * test names. Very long and unclosed inputs are tested apart from the tables, where repeated
 * searching would show as a very slow run.
 */
#include <PellarKit/notes/NoteText.h>

#include <gtest/gtest.h>

#include <optional>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

struct BodyCase {
    const char *name;
    const char *content;
    // Absent and empty differ: without a title the heading stays, while an empty title removes any
    // first-level heading.
    std::optional<const char *> title;
    const char *expected;
};

// GoogleTest finds this printer by argument-dependent lookup; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const BodyCase &c, std::ostream *out) { *out << c.name; }

class NoteTextBody : public ::testing::TestWithParam<BodyCase> { };

TEST_P(NoteTextBody, dropsOnlyAHeadingLineThatBeginsWithTheTitle)
{
    const auto &c = GetParam();
    const std::optional<QString> title = c.title ? std::optional<QString>(q(*c.title)) : std::nullopt;
    EXPECT_EQ(NoteText::body(q(c.content), title).toStdString(), c.expected);
}

// Heading and title are compared without case, punctuation and symbols, and with accents in one
// form: "Q&A: 2024!" reduces to the words of "QA 2024" and removes that heading. The heading has
// to begin with the title, not the reverse, so the title "Hello world" keeps "# Hello". Blank
// lines before the heading go with it, but a heading after other text stays. What is left has its
// bare addresses wrapped, whether a heading was dropped or not.
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextBody,
    ::testing::Values(BodyCase{"noTitle_keepsHeading", "# Title\nText", std::nullopt, "# Title\nText"},
                      BodyCase{"headingBeginsWithTitle", "# Hello world\nText", "hello", "Text"},
                      BodyCase{"headingShorterThanTitle", "# Hello\nText", "Hello world", "# Hello\nText"},
                      BodyCase{"punctuationAndSymbolsIgnored", "# QA 2024\nBody", "Q&A: 2024!", "Body"},
                      BodyCase{"closingHashes", "# Title #\nText", "Title", "Text"},
                      BodyCase{"tabAfterHash", "#\tTitle\nText", "title", "Text"},
                      BodyCase{"blankLinesBeforeGoWithIt", "\n\n  # Title\nText", "Title", "Text"},
                      BodyCase{"headingAtEndOfText", "# Title", "Title", ""},
                      BodyCase{"crlfLineEnd", "# Title\r\nText", "Title", "Text"},
                      BodyCase{"composedAndDecomposedAccents", "# Cafe\xCC\x81 notes\nX", "Caf\xC3\xA9", "X"},
                      BodyCase{"secondLevelHeadingKept", "## Title\nText", "Title", "## Title\nText"},
                      BodyCase{"headingAfterTextKept", "Intro\n# Title\nText", "Title", "Intro\n# Title\nText"},
                      BodyCase{"noSpaceAfterHash", "#Title\nText", "Title", "#Title\nText"},
                      // The heading text must be on the "#" line: the next line is never read as it.
                      BodyCase{"hashAloneThenTitleLine", "#\nTitle\nText", "Title", "#\nTitle\nText"},
                      BodyCase{"hashAndBlanksThenTitleLine", "#  \nTitle\nText", "Title", "#  \nTitle\nText"},
                      BodyCase{"hashThenBlankLineThenTitle", "# \n\nTitle", "Title", "# \n\nTitle"},
                      // A title that reduces to nothing begins every heading.
                      BodyCase{"emptyTitleRemovesAnyHeading", "# Anything\nText", "", "Text"},
                      BodyCase{"punctuationTitleRemovesAnyHeading", "# !!!\nText", "!!!", "Text"},
                      BodyCase{"emptyTitleKeepsSecondLevelHeading", "## Anything\nText", "", "## Anything\nText"},
                      BodyCase{"resultIsAutolinked", "# T\nsee https://h/a.", "T", "see <https://h/a>."},
                      BodyCase{"keptHeadingIsAutolinkedToo", "# Other https://h/a\nText", "Title",
                               "# Other <https://h/a>\nText"}),
    [](const auto &info) { return std::string(info.param.name); });

// Where input and expected are equal, the case shows a context in which an address must be left
// alone.
struct LinkCase {
    const char *name;
    const char *input;
    const char *expected;
};

void PrintTo(const LinkCase &c, std::ostream *out) { *out << c.name; }

class NoteTextLinkURLs : public ::testing::TestWithParam<LinkCase> { };

TEST_P(NoteTextLinkURLs, wrapsOnlyBareAddressesOutsideCodeAndLinks)
{
    const auto &c = GetParam();
    EXPECT_EQ(NoteText::linkURLs(q(c.input)).toStdString(), c.expected);
}

// List nesting decides what is indented code. The text of "- item" starts in column 2, so after a
// blank line four blanks continue the item and the address is linked, while six are four more than
// 2 and make code. Without an open list, four blanks after a blank line are code, but straight
// after a paragraph line they continue the paragraph. The line "* * *" opens no list, so the four
// blanks below it make code.
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextLinkURLs,
    ::testing::Values(
        LinkCase{"trailingPunctuationStaysOutside", "see https://h/a.", "see <https://h/a>."},
        LinkCase{"threeDots", "https://h/a...", "<https://h/a>..."},
        LinkCase{"closingParenthesisEndsAddress", "(see https://h/x).", "(see <https://h/x>)."},
        LinkCase{"atStart", "https://h/a", "<https://h/a>"},
        LinkCase{"two", "a https://h/1 b http://h/2?q=1&r=2#f", "a <https://h/1> b <http://h/2?q=1&r=2#f>"},
        LinkCase{"fullWidthColonBefore", "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBC\x9Ahttps://h/a",
                 "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBC\x9A<https://h/a>"},
        LinkCase{"gluedToWord", "xhttps://h/a", "xhttps://h/a"}, LinkCase{"afterSlash", "/https://h/a", "/https://h/a"},
        LinkCase{"parenthesisedTarget", "(https://h/a)", "(https://h/a)"},
        LinkCase{"otherScheme", "ftp://h/a", "ftp://h/a"}, LinkCase{"autolink", "<https://h/a>", "<https://h/a>"},
        LinkCase{"inlineLink", "[t](https://h/a)", "[t](https://h/a)"},
        LinkCase{"inlineLinkWithTitle", "[t](https://h/a \"see https://h/b\")", "[t](https://h/a \"see https://h/b\")"},
        LinkCase{"addressAsLinkText", "[https://h/a](https://h/a)", "[https://h/a](https://h/a)"},
        LinkCase{"imageWithAddressAlt", "![https://h/i.png](https://h/i.png)", "![https://h/i.png](https://h/i.png)"},
        LinkCase{"referenceLink", "[https://h/a][ref] and [see https://h/b][]",
                 "[https://h/a][ref] and [see https://h/b][]"},
        LinkCase{"referenceDefinition", "[ref]: https://h/a", "[ref]: https://h/a"},
        LinkCase{"bracketedWordThenText", "[Update]: read https://h/a", "[Update]: read <https://h/a>"},
        LinkCase{"definitionThenText", "[ref]: https://h/a more https://h/b", "[ref]: <https://h/a> more <https://h/b>"},
        LinkCase{"definitionWithTitles",
                 "[a]: https://h/a 'see https://h/1'\n[b]: <https://h/b> (see https://h/2)\n[c]: https://h/c \"T\"  ",
                 "[a]: https://h/a 'see https://h/1'\n[b]: <https://h/b> (see https://h/2)\n[c]: https://h/c \"T\"  "},
        LinkCase{"unclosedTitleIsNoDefinition", "[a]: https://h/a \"see", "[a]: <https://h/a> \"see"},
        LinkCase{"emptyLabelIsNoDefinition", "[]: https://h/a", "[]: <https://h/a>"},
        LinkCase{"indentedReferenceDefinitionWithTitle", "text\n\n   [ref]: https://h/a \"T\"\nhttps://h/b",
                 "text\n\n   [ref]: https://h/a \"T\"\n<https://h/b>"},
        LinkCase{"bracketsWithoutLinkStillLinked", "[see https://h/a]", "[see <https://h/a>]"},
        LinkCase{"unpairedBracketThenDotStayOutside", "[see https://h/a].", "[see <https://h/a>]."},
        LinkCase{"pairedBracketsStayInside", "https://[::1]/x?a[0]=1", "<https://[::1]/x?a[0]=1>"},
        LinkCase{"htmlAttribute", "<a href=\"https://h/a\">x</a>", "<a href=\"https://h/a\">x</a>"},
        LinkCase{"inlineCode", "`https://h/a` https://h/b", "`https://h/a` <https://h/b>"},
        LinkCase{"doubleBacktickCode", "``a `https://h/a` b``", "``a `https://h/a` b``"},
        LinkCase{"unclosedBacktickIsText", "`unclosed https://h/a", "`unclosed <https://h/a>"},
        LinkCase{"codeSpanEndsAtParagraph", "`a\n\nhttps://h/a`", "`a\n\n<https://h/a>`"},
        LinkCase{"backtickFence", "```\nhttps://h/a\n```\nhttps://h/b", "```\nhttps://h/a\n```\n<https://h/b>"},
        LinkCase{"tildeFence", "~~~\nhttps://h/a\n~~~\nhttps://h/b", "~~~\nhttps://h/a\n~~~\n<https://h/b>"},
        LinkCase{"longerFenceNeedsLongerClose", "````\n```\nhttps://h/a\n````\nhttps://h/b",
                 "````\n```\nhttps://h/a\n````\n<https://h/b>"},
        LinkCase{"tildeFenceNotClosedByBackticks", "~~~\n```\nhttps://h/a", "~~~\n```\nhttps://h/a"},
        LinkCase{"unclosedFenceRunsToEnd", "text\n```js\nhttps://h/a\n", "text\n```js\nhttps://h/a\n"},
        LinkCase{"indentedCodeAfterBlankLine", "text\n\n    https://h/a\n\nafter https://h/b",
                 "text\n\n    https://h/a\n\nafter <https://h/b>"},
        LinkCase{"indentedCodeRunsOverBlankLines", "\n    a\n\n    https://h/a\nb https://h/b",
                 "\n    a\n\n    https://h/a\nb <https://h/b>"},
        LinkCase{"tabIndentedAtStart", "\thttps://h/a", "\thttps://h/a"},
        LinkCase{"indentedLineContinuingParagraph", "para\n    https://h/a", "para\n    <https://h/a>"},
        LinkCase{"listContinuation", "- item\n\n    more at https://h/a", "- item\n\n    more at <https://h/a>"},
        LinkCase{"nestedItemInOrderedList", "1. Step\n\n    - see https://h/a", "1. Step\n\n    - see <https://h/a>"},
        LinkCase{"deepContinuation", "- a\n  - b\n\n      https://h/a", "- a\n  - b\n\n      <https://h/a>"},
        LinkCase{"codeInsideListItem", "- item\n\n      https://h/a\n\nafter https://h/b",
                 "- item\n\n      https://h/a\n\nafter <https://h/b>"},
        LinkCase{"codeAfterListEnds", "- item\n\ntext\n\n    https://h/a", "- item\n\ntext\n\n    https://h/a"},
        LinkCase{"thematicBreakIsNoItem", "* * *\n\n    https://h/a", "* * *\n\n    https://h/a"},
        LinkCase{"wideMarkerGap", "-     https://h/a\n\n      https://h/b",
                 "-     https://h/a\n\n      https://h/b"},
        LinkCase{"escapedBackticksAreText", "\\`https://h/a\\`", "\\`<https://h/a>\\`"},
        LinkCase{"nothingToDo", "plain text", "plain text"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NoteTextLinkURLsHostile, pathologicalInputsFinishAndStillLinkTheTail)
{
    // The leading blank matters: an address directly after "(" is not wrapped, and two of the
    // inputs end in that character, so without the blank they would fail for a reason unrelated to
    // their length.
    const QString tail = QStringLiteral(" https://h/end");
    const QString expectedTail = QStringLiteral(" <https://h/end>");
    // The inputs repeat unclosed openers, definition starts, backslashes and list items. A scanner
    // that searched to the end again for each of 50,000 openers would take about 1.25 billion
    // steps. No time limit is set here, so such a change shows as a test that runs very long.
    const QString inputs[] = {
        QString(50000, QLatin1Char('[')) + tail,       QString(50000, QLatin1Char('(')) + tail,
        QString(50000, QLatin1Char('<')) + tail,       QStringLiteral("<a ").repeated(20000) + tail,
        QStringLiteral("[a](").repeated(20000) + tail,
        QString(50000, QLatin1Char('\\')) + tail,
        QStringLiteral("<!--").repeated(20000) + tail,
        QStringLiteral("[a]: ").repeated(20000) + tail,
        QStringLiteral("- a\n\n  ").repeated(20000) + tail,
    };
    for (const auto &input : inputs) {
        const QString output = NoteText::linkURLs(input);
        EXPECT_TRUE(output.endsWith(expectedTail)) << output.right(40).toStdString();
    }

    // Backtick runs of every length up to 300, none closed.
    QString runs;
    // A code span closes on a run of equal length. Each run here has a length of its own, so none
    // of the 300 can close another and they stay text.
    for (int n = 1; n <= 300; ++n)
        runs += QString(n, QLatin1Char('`')) + QLatin1Char(' ');
    EXPECT_TRUE(NoteText::linkURLs(runs + tail).endsWith(expectedTail));

    // An even run of backslashes escapes nothing after it, an odd one the
    // backtick.
    EXPECT_EQ(NoteText::linkURLs(QString(50000, QLatin1Char('\\')) + QStringLiteral("`https://h/a`")),
              QString(50000, QLatin1Char('\\')) + QStringLiteral("`https://h/a`"));
    // The 50,001 backslashes form 25,000 pairs and one more, which escapes the first backtick. The
    // last backtick then has no partner, so the address between them is ordinary text and is
    // wrapped.
    EXPECT_EQ(NoteText::linkURLs(QString(50001, QLatin1Char('\\')) + QStringLiteral("`https://h/a`")),
              QString(50001, QLatin1Char('\\')) + QStringLiteral("`<https://h/a>`"));

    const QString closers = QStringLiteral("https://h/a") + QString(100000, QLatin1Char(']'));
    // None of the 100,000 brackets has a partner inside the address, so all fall outside it.
    // Counting the pairs anew for each bracket taken off would make the work quadratic.
    EXPECT_EQ(NoteText::linkURLs(closers), QStringLiteral("<https://h/a>") + QString(100000, QLatin1Char(']')));

    const QString longAddress = QStringLiteral("https://h/") + QString(200000, QLatin1Char('a'));
    EXPECT_EQ(NoteText::linkURLs(longAddress), QLatin1Char('<') + longAddress + QLatin1Char('>'));

    // Blanks are dropped together with a heading that follows them; with no heading, the text
    // comes back unchanged.
    EXPECT_EQ(NoteText::body(QString(100000, QLatin1Char(' ')), QStringLiteral("T")),
              QString(100000, QLatin1Char(' ')));
}

struct DestinationCase {
    const char *name;
    const char *url;
    // Empty means that the address is refused outright instead of being encoded.
    std::optional<const char *> expected;
};

void PrintTo(const DestinationCase &c, std::ostream *out) { *out << c.name; }

class NoteTextDestination : public ::testing::TestWithParam<DestinationCase> { };

TEST_P(NoteTextDestination, isHttpAndCannotLeaveTheAngleBrackets)
{
    const auto &c = GetParam();
    const auto destination = NoteText::markdownDestination(q(c.url));
    if (c.expected) {
        ASSERT_TRUE(destination.has_value());
        EXPECT_EQ(destination->toStdString(), *c.expected);
    } else {
        // The message is built just when the expectation fails, that is when there is a value, so
        // the dereference never meets an empty optional.
        EXPECT_FALSE(destination.has_value()) << destination->toStdString();
    }
}

// A "%" before two hex digits counts as an escape and is kept, so an encoded address is not
// encoded twice; the lone one in "50%" becomes "%25". Non-ASCII text is encoded byte by byte from
// UTF-8, which gives %C3%A9 for the accented letter. Relative addresses are refused by this
// function while withAttachments lets them through, so the two rules are not interchangeable.
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextDestination,
    ::testing::Values(DestinationCase{"plain", "https://h/f/1?sig=x&e=2", "https://h/f/1?sig=x&e=2"},
                      DestinationCase{"http", "http://127.0.0.1:8080/f", "http://127.0.0.1:8080/f"},
                      DestinationCase{"upperCaseScheme", "HTTPS://H/x", "HTTPS://H/x"},
                      DestinationCase{"linkSyntaxEncoded", "https://h/a b(c)<d>\"e'f`g\\h",
                                      "https://h/a%20b%28c%29%3Cd%3E%22e%27f%60g%5Ch"},
                      DestinationCase{"lineBreaksEncoded", "https://h/a\n)[x](javascript:alert(1))",
                                      "https://h/a%0A%29[x]%28javascript:alert%281%29%29"},
                      DestinationCase{"nonAsciiAsUtf8", "https://h/caf\xC3\xA9", "https://h/caf%C3%A9"},
                      DestinationCase{"existingEscapesKept", "https://h/%41%2f", "https://h/%41%2f"},
                      DestinationCase{"strayPercentEncoded", "https://h/50%", "https://h/50%25"},
                      DestinationCase{"javascript", "javascript:alert(1)", std::nullopt},
                      DestinationCase{"data", "data:text/html,<script>", std::nullopt},
                      DestinationCase{"file", "file:///etc/passwd", std::nullopt},
                      DestinationCase{"relative", "/f/1", std::nullopt},
                      DestinationCase{"leadingBlank", " https://h/a", std::nullopt},
                      DestinationCase{"noHost", "https:///a", std::nullopt},
                      DestinationCase{"empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

const char *const id = "0123abcd-0123-4567-89ab-0123456789ab";
const char *const other = "ffffffff-0123-4567-89ab-0123456789ab";

// ID and OTHER after "pellar:" are placeholders, filled in by the test in both text and expected.
struct AttachmentCase {
    const char *name;
    const char *text;
    ImageSize size;
    const char *expected;
};

void PrintTo(const AttachmentCase &c, std::ostream *out) { *out << c.name; }

class NoteTextAttachments : public ::testing::TestWithParam<AttachmentCase> { };

TEST_P(NoteTextAttachments, resolvesInternalLinksOutsideCode)
{
    const auto &c = GetParam();
    const std::vector<std::pair<QString, QString>> urls{
        {q(id), QStringLiteral("https://h/f/1")},
        {q(other), QStringLiteral("https://h/f/2?sig=x")},
        {q(id), QStringLiteral("https://h/never")},
        {QStringLiteral("aaaaaaaa-0123-4567-89ab-0123456789ab"), QStringLiteral("javascript:alert(1)")},
        {QStringLiteral("bbbbbbbb-0123-4567-89ab-0123456789ab"), QStringLiteral("https://h/a b)")},
    };
    QString text = q(c.text);
    QString expected = q(c.expected);
    // Goes over pointers so that replace changes the two strings in place. The prefix is part of
    // the search word, which keeps an "ID" in ordinary text from being touched.
    for (QString *s : {&text, &expected})
        s->replace(QStringLiteral("pellar:ID"), QStringLiteral("pellar:") + q(id))
            .replace(QStringLiteral("pellar:OTHER"), QStringLiteral("pellar:") + q(other));
    EXPECT_EQ(NoteText::withAttachmentURLs(text, urls, c.size), expected);
}

// The last group of the id in shortIdUntouched has 11 digits instead of 12, so the link is not
// recognised and stays whole, unlike a well-formed unknown id, which leaves its text. A line break
// in the link text also keeps a link from being recognised. Images get the size as "?size=small"
// on an address without a query and as "&size=small" behind "?sig=x".
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextAttachments,
    ::testing::Values(
        AttachmentCase{"largeImage", "![Chart](pellar:ID)", ImageSize::large, "![Chart](<https://h/f/1>)"},
        AttachmentCase{"smallImage", "![Chart](pellar:ID)", ImageSize::small, "![Chart](<https://h/f/1?size=small>)"},
        AttachmentCase{"smallImageWithQuery", "![Chart](pellar:OTHER)", ImageSize::small,
                       "![Chart](<https://h/f/2?sig=x&size=small>)"},
        AttachmentCase{"linkNeverSized", "[Report](pellar:OTHER)", ImageSize::small, "[Report](<https://h/f/2?sig=x>)"},
        AttachmentCase{"unknownIdKeepsText", "See ![Old](pellar:12345678-0123-4567-89ab-0123456789ab).",
                       ImageSize::large, "See Old."},
        AttachmentCase{"unsafeSchemeKeepsText", "[x](pellar:aaaaaaaa-0123-4567-89ab-0123456789ab)", ImageSize::large,
                       "x"},
        AttachmentCase{"addressCannotBreakOut", "[x](pellar:bbbbbbbb-0123-4567-89ab-0123456789ab)", ImageSize::large,
                       "[x](<https://h/a%20b%29>)"},
        AttachmentCase{"upperCaseIdUntouched", "[x](pellar:0123ABCD-0123-4567-89ab-0123456789ab)", ImageSize::large,
                       "[x](pellar:0123ABCD-0123-4567-89ab-0123456789ab)"},
        AttachmentCase{"shortIdUntouched", "[x](pellar:0123abcd-0123-4567-89ab-0123456789a)", ImageSize::large,
                       "[x](pellar:0123abcd-0123-4567-89ab-0123456789a)"},
        AttachmentCase{"inlineCodeUntouched", "`![a](pellar:ID)` ![a](pellar:ID)", ImageSize::large,
                       "`![a](pellar:ID)` ![a](<https://h/f/1>)"},
        AttachmentCase{"fenceUntouched", "```\n![a](pellar:ID)\n```", ImageSize::large, "```\n![a](pellar:ID)\n```"},
        AttachmentCase{"lineBreakInTextUntouched", "[a\nb](pellar:ID)", ImageSize::large, "[a\nb](pellar:ID)"},
        AttachmentCase{"noInternalLinks", "`code` [a](https://h)", ImageSize::small, "`code` [a](https://h)"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
