/*
 * Takes tidy proposals through their life cycle and reads the built-in templates by language, all
 * against the sample service. A proposal goes from open to applied to undone, or from open to
 * dismissed, and a step that doesn't fit the current state is refused with a service code. The
 * order of calls within a test is therefore part of what it checks. The template test also changes
 * state: it trashes a note to see its built-in counterpart return.
 */
#include "NotesServiceTest.h"

#include <QDateTime>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::await;

namespace {

// Names the suite and takes its setup from the base fixture.
class TidyAndTemplateCalls : public PellarTest::NotesServiceTest { };

// Real time in whole seconds, the unit canUndo() compares with `undoUntil`.
std::int64_t nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

TEST_F(TidyAndTemplateCalls, proposalsAreListedAppliedAndUndone)
{
    const auto proposals = await(notes->tidyProposals());
    expectSent("GET", QStringLiteral("/notes/tidy"), std::nullopt);
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0].id, QStringLiteral("tidy-1"));
    // One suggestion of each of the four kinds, which agrees with the four suggestions read below.
    EXPECT_EQ(proposals[0].counts, (TidyCounts{1, 1, 1, 1}));
    EXPECT_EQ(proposals[1].status, QStringLiteral("dismissed"));
    EXPECT_FALSE(proposals[1].summary.has_value());

    const auto open = await(notes->tidy(QStringLiteral("tidy-1")));
    expectSent("GET", QStringLiteral("/notes/tidy/tidy-1"), std::nullopt);
    EXPECT_TRUE(open.isOpen());
    // Nothing has been applied yet, so there is nothing to undo.
    EXPECT_FALSE(open.canUndo(nowSeconds()));
    ASSERT_EQ(open.suggestions.size(), 4u);
    EXPECT_EQ(open.suggestions[0].kindValue(), TidyItem::Kind::move);
    EXPECT_EQ(open.suggestions[0].to, QStringLiteral("Home"));
    EXPECT_EQ(open.suggestions[3].kindValue(), TidyItem::Kind::merge);
    EXPECT_EQ(open.suggestions[3].fromTitles->size(), 2u);
    EXPECT_FALSE(open.results.has_value());

    // Positions go out in the given order, duplicates and all.
    const auto applied = await(notes->applyTidy(QStringLiteral("tidy-1"), {2, 0, 2}));
    expectSent("POST", QStringLiteral("/notes/tidy/tidy-1/apply"), json{{"suggestions", {2, 0, 2}}});
    EXPECT_EQ(applied.status, QStringLiteral("applied"));
    ASSERT_TRUE(applied.undoUntil.has_value());
    EXPECT_TRUE(applied.canUndo(nowSeconds()));
    // The deadline itself is already too late; the last moment for an undo is the second before
    // it.
    EXPECT_FALSE(applied.canUndo(*applied.undoUntil));
    ASSERT_TRUE(applied.results.has_value());
    // One result for each suggestion of the proposal, not for each position sent: {2, 0, 2} names
    // two suggestions, yet four results come back, and the one at position 1 says "not chosen".
    ASSERT_EQ(applied.results->size(), 4u);
    EXPECT_EQ((*applied.results)[2].status, QStringLiteral("applied"));
    EXPECT_EQ((*applied.results)[1].reason, QStringLiteral("not chosen"));

    const auto undone = await(notes->undoTidy(QStringLiteral("tidy-1")));
    expectSent("POST", QStringLiteral("/notes/tidy/tidy-1/undo"), json::object());
    EXPECT_EQ(undone.status, QStringLiteral("undone"));
    EXPECT_FALSE(undone.canUndo(nowSeconds()));
    // The proposal is already undone, so a second undo is refused, and applying it again fails too
    // because it is no longer open.
    EXPECT_EQ(errorOf(notes->undoTidy(QStringLiteral("tidy-1"))).code(), QStringLiteral("NOTES_TIDY_UNDO_EXPIRED"));
    EXPECT_EQ(errorOf(notes->applyTidy(QStringLiteral("tidy-1"), {})).code(), QStringLiteral("NOTES_TIDY_NOT_OPEN"));
    // An empty choice goes out as an empty array. json::array() is spelled out because an empty
    // json value would be null.
    expectSent("POST", QStringLiteral("/notes/tidy/tidy-1/apply"), json{{"suggestions", json::array()}});
}

TEST_F(TidyAndTemplateCalls, dismissingAndUnknownProposals)
{
    const auto dismissed = await(notes->dismissTidy(QStringLiteral("tidy-1")));
    expectSent("POST", QStringLiteral("/notes/tidy/tidy-1/dismiss"), json::object());
    // Even without arguments the POST carries the two bytes "{}".
    EXPECT_EQ(lastRequest().body, QByteArray("{}"));
    EXPECT_EQ(dismissed.status, QStringLiteral("dismissed"));
    EXPECT_FALSE(dismissed.isOpen());
    // Dismissing is not repeatable: the first call closed the proposal.
    EXPECT_EQ(errorOf(notes->dismissTidy(QStringLiteral("tidy-1"))).code(), QStringLiteral("NOTES_TIDY_NOT_OPEN"));
    EXPECT_EQ(errorOf(notes->applyTidy(QStringLiteral("tidy-2"), {7})).firstIssueCode(),
              QStringLiteral("invalid_position"));
    EXPECT_TRUE(errorOf(notes->tidy(QStringLiteral("tidy-9"))).isGone());
}

TEST_F(TidyAndTemplateCalls, builtinTemplatesByLanguage)
{
    const auto chinese = await(notes->builtinTemplates(QStringLiteral("zh-Hans")));
    expectSent("GET", QStringLiteral("/notes/templates/builtin?lang=zh-Hans"), std::nullopt);
    ASSERT_EQ(chinese.size(), 1u);
    EXPECT_EQ(chinese[0].id(), QStringLiteral("weekly"));
    EXPECT_EQ(chinese[0].kind(), ArtifactKind::plan);
    ASSERT_TRUE(chinese[0].replacedBy.has_value());
    // Compares the id and the title of the user's own template that stands in for the built-in
    // one.
    EXPECT_EQ(*chinese[0].replacedBy,
              (BuiltinTemplate::Mine{QStringLiteral("note-weekly"), QStringLiteral("My weekly plan")}));

    const auto german = await(notes->builtinTemplates(QStringLiteral("de")));
    // The number of templates depends on the language: two in German, one in simplified Chinese.
    ASSERT_EQ(german.size(), 2u);
    EXPECT_EQ(german[1].name, QStringLiteral("Besprechungsnotizen"));
    EXPECT_FALSE(german[1].replacedBy.has_value());
    EXPECT_TRUE(german[0].body.startsWith(QLatin1String("# Woche vom")));

    // Once the user's own template is in the trash, the built-in one is back.
    await(notes->trash(QStringLiteral("note-weekly")));
    // The replacement is worked out from the current notes, so trashing the user's note is enough
    // to end it.
    EXPECT_FALSE(await(notes->builtinTemplates(QStringLiteral("en")))[0].replacedBy.has_value());
}

} // namespace
