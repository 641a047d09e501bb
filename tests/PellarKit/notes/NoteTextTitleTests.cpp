/*
 * Checks how a note's title is drawn from its Markdown and how its writer is labelled. The title
 * cases are named rows that one parameterised test feeds to NoteText::title. The label tests need
 * known wording, so a fixture writes a small German table to a temporary folder and points L10n at
 * it. That choice of tables and language is shared by the whole process, so the fixture sets both
 * again after each test.
 */
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notes/NoteText.h>
#include <PellarKit/notes/Writers.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

struct TitleCase {
    const char *name;
    QString content;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// so it must stay in the namespace of TitleCase.
void PrintTo(const TitleCase &c, std::ostream *out) { *out << c.name; }

class NoteTextTitle : public ::testing::TestWithParam<TitleCase> { };

TEST_P(NoteTextTitle, comesFromTheFirstLineOfProse)
{
    EXPECT_EQ(NoteText::title(GetParam().content), GetParam().expected);
}

// Exactly 80 characters, the longest title kept whole. The closing b shows that the last character
// survives.
const QString line80 = QString(79, QLatin1Char('a')) + QLatin1Char('b');
// Eighty-one user-perceived characters of two code units each, with a space
// where the cut falls.
const QString emoji81 = q("\xF0\x9F\x98\x80").repeated(78) + q(" \xF0\x9F\x98\x80\xF0\x9F\x98\x80");

// A title over 80 characters keeps its first 79 and gains an ellipsis. For emoji81 those 79 are 78
// emoji and the space; the space is then trimmed, which leaves 78 emoji before the ellipsis.
// Counting UTF-16 units instead would cut far earlier. Only one block marker is removed per line,
// so "> # Quoted" keeps its hash, and a fence line is skipped while the code under it can still
// become the title.
INSTANTIATE_TEST_SUITE_P(
    NoteText, NoteTextTitle,
    ::testing::Values(
        TitleCase{"heading", q("# My **Plan**\nText"), q("My Plan")},
        TitleCase{"onlyFenceLinesSkipped", q("```text\ncode\n```\n# My **Plan**"), q("code")},
        TitleCase{"frontMatterMarkersOnly", q("---\ntitle: x\n---\nBody"), q("title: x")},
        TitleCase{"hashWithoutSpaceKept", q("#Heading"), q("#Heading")},
        TitleCase{"quotedHeadingKeepsItsMarker", q("> # Quoted"), q("# Quoted")},
        TitleCase{"numberedList", q("1) First step"), q("First step")},
        TitleCase{"taskList", q("- [ ] task"), q("[ ] task")},
        TitleCase{"emphasisAndCode", q("__init__ `x`"), q("init x")},
        TitleCase{"leadingBlanksAndTables", q("\n \t\n| a | b |\n![img](x)\n~~~\n  Real  "), q("Real")},
        TitleCase{"nothingQualifies", q("\n\n| a |\n![i](x)\n"), QString()}, TitleCase{"empty", QString(), QString()},
        TitleCase{"windowsLineEndings", q("# Plan\r\nText\r\n"), q("Plan")},
        TitleCase{"carriageReturnOnly", q("\r\r# Plan\rText"), q("Plan")},
        TitleCase{"windowsBlankLinesSkipped", q("\r\n\r\n```\r\nx"), q("x")}, TitleCase{"exactly80", line80, line80},
        TitleCase{"81Cut", line80 + QLatin1Char('c'), QString(79, QLatin1Char('a')) + QChar(0x2026)},
        TitleCase{"cutAtCharactersAndTrimmed", emoji81, q("\xF0\x9F\x98\x80").repeated(78) + QChar(0x2026)}),
    [](const auto &info) { return std::string(info.param.name); });

class WritersLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tables.isValid());
        QFile table(m_tables.path() + QStringLiteral("/notes.de.json"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(R"({"editor.writer.me":"Ich","editor.writer.by":"Von {ai}","editor.writer.other":"einer KI"})");
        table.close();
        L10n::resetForTesting(m_tables.path(), m_tables.path() + QStringLiteral("/none"));
        L10n::setLanguage(AppLanguage::de);
    }

    // GoogleTest runs this even when an assertion in SetUp fails, so later tests do not inherit
    // the German table.
    void TearDown() override
    {
        L10n::resetForTesting(QStringLiteral(":/pellarkit/i18n"), QStringLiteral(":/"));
        L10n::setLanguage(AppLanguage::en);
    }

    QTemporaryDir m_tables;
};

TEST_F(WritersLabels, namesTheUserTheAssistantOrAnyOtherAgent)
{
    // An empty writer means the user. "Agent" takes the "other" wording, which then fills {ai} in
    // "Von {ai}".
    EXPECT_EQ(Writers::label(QString()), q("Ich"));
    EXPECT_EQ(Writers::label(q("Claude")), q("Von Claude"));
    EXPECT_EQ(Writers::label(q("Agent")), q("Von einer KI"));
    // A writer's own braces are not read as placeholders.
    EXPECT_EQ(Writers::label(q("{ai}")), q("Von {ai}"));
}

TEST(Writers, listDefaultKeyAndServiceValue)
{
    EXPECT_EQ(Writers::all(),
              (QStringList{q("ChatGPT"), q("Claude"), q("Gemini"), q("DeepSeek"), q("Agent"), QString()}));
    EXPECT_EQ(Writers::initial, q("ChatGPT"));
    EXPECT_EQ(Writers::storageKey, q("pellar.writer"));
    // The empty writer is a valid choice in the list, but it yields no value rather than an empty
    // string.
    EXPECT_EQ(Writers::writtenBy(QString()), std::nullopt);
    EXPECT_EQ(Writers::writtenBy(q("Gemini")), q("Gemini"));
    EXPECT_EQ(Writers::writtenBy(q("Agent")), q("Agent"));
}

} // namespace
