/*
 * Exercises the share and feedback calls of NotesService against the sample service, checking the
 * decoded result and, through expectSent(), the request behind it. The steps of a test build on
 * the state left by earlier ones: a created share is given passcodes and then revoked, and
 * feedback is settled until none is open. Moving a step therefore changes the counts expected
 * after it. Since expectSent() looks at the last logged request, it must come before the next
 * call.
 */
#include "NotesServiceTest.h"

#include <QRegularExpression>
#include <QSet>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::await;

namespace {

// Names the suite; the setup comes entirely from the base fixture.
class ShareAndFeedbackCalls : public PellarTest::NotesServiceTest { };

bool isFourDigits(const QString &text)
{
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
    return digits.match(text).hasMatch();
}

TEST_F(ShareAndFeedbackCalls, sharesAreListedCreatedGivenPasscodesAndRevoked)
{
    const auto listed = await(notes->shares(QStringLiteral("note-launch")));
    expectSent("GET", QStringLiteral("/notes/artifacts/note-launch/shares"), std::nullopt);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, QStringLiteral("shr-board"));
    EXPECT_EQ(listed[0].accessKind(), Share::Access::passcode);
    EXPECT_EQ(listed[0].emails, (std::vector<QString>{QStringLiteral("chair@example.org")}));
    EXPECT_EQ(listed[0].revision, 2);
    // Pins the boundary: one second before 1798000000 the share is still valid, and at exactly
    // that second it has expired.
    EXPECT_FALSE(listed[0].isExpired(1797999999));
    EXPECT_TRUE(listed[0].isExpired(1798000000));
    EXPECT_EQ(listed[1].accessKind(), Share::Access::link);
    EXPECT_FALSE(listed[1].expiresAt.has_value());
    EXPECT_EQ(listed[1].feedback, true);

    // The caller's keys go out exactly as given.
    const JSONValue::Object fields{{QStringLiteral("name"), JSONValue("Client")},
                                   {QStringLiteral("access"), JSONValue("passcode")},
                                   {QStringLiteral("emails"), JSONValue::strings({QStringLiteral("c@example.org")})},
                                   {QStringLiteral("expires_at"), JSONValue(std::int64_t{1900000000})}};
    // The object mixes strings, a list and a 64-bit integer, and each must arrive as the matching
    // JSON type; the expiry goes out as a number, not as text.
    const auto created = await(notes->createShare(QStringLiteral("note-launch"), fields));
    expectSent(
        "POST", QStringLiteral("/notes/artifacts/note-launch/shares"),
        json{{"name", "Client"}, {"access", "passcode"}, {"emails", {"c@example.org"}}, {"expires_at", 1900000000}});
    EXPECT_EQ(created.name, QStringLiteral("Client"));
    EXPECT_EQ(created.accessKind(), Share::Access::passcode);
    ASSERT_TRUE(created.passcode.has_value());
    EXPECT_TRUE(isFourDigits(*created.passcode)) << created.passcode->toStdString();
    EXPECT_EQ(created.expiresAt, 1900000000);
    EXPECT_EQ(created.openedCount, 0);

    // Without a passcode the service draws one.
    QSet<QString> drawn;
    // Draws several passcodes because two may be equal by chance. The check after the loop asks
    // only that the six are not all the same.
    for (int i = 0; i < 6; ++i) {
        const auto passcode = await(notes->newPasscode(created.id, std::nullopt));
        expectSent("POST", QStringLiteral("/notes/shares/") + created.id + QStringLiteral("/passcode"), json::object());
        // expectSent() compares parsed JSON; this compares the bytes, so the body must be exactly
        // "{}" and not missing.
        EXPECT_EQ(lastRequest().body, QByteArray("{}"));
        EXPECT_TRUE(isFourDigits(passcode)) << passcode.toStdString();
        drawn.insert(passcode);
    }
    EXPECT_GT(drawn.size(), 1);
    // The blanks at both ends must survive the trip out and back, as trimming would change the
    // passcode the user chose.
    EXPECT_EQ(await(notes->newPasscode(created.id, QStringLiteral(" Secret 42 "))), QStringLiteral(" Secret 42 "));
    expectSent("POST", QStringLiteral("/notes/shares/") + created.id + QStringLiteral("/passcode"),
               json{{"passcode", " Secret 42 "}});

    await(notes->revokeShare(created.id));
    expectSent("DELETE", QStringLiteral("/notes/shares/") + created.id, std::nullopt);
    // Back to the two fixture shares, which shows that the created one is gone from the list and
    // not just marked.
    EXPECT_EQ(await(notes->shares(QStringLiteral("note-launch"))).size(), 2u);
    EXPECT_TRUE(errorOf(notes->revokeShare(created.id)).isGone());
    // The capital "L" is sent as given, and the access kind is matched by exact case, so "Link" is
    // refused.
    EXPECT_EQ(
        errorOf(notes->createShare(QStringLiteral("note-launch"), {{QStringLiteral("access"), JSONValue("Link")}}))
            .firstIssueCode(),
        QStringLiteral("invalid_access"));
}

TEST_F(ShareAndFeedbackCalls, feedbackIsSwitchedReadAndSettled)
{
    await(notes->setShareFeedback(QStringLiteral("shr-team"), false));
    expectSent("PATCH", QStringLiteral("/notes/shares/shr-team"), json{{"feedback", false}});
    // Lists the shares again, since the PATCH call itself is awaited without a result.
    EXPECT_EQ(await(notes->shares(QStringLiteral("note-launch")))[1].feedback, false);

    const auto onNote = await(notes->fileFeedback(QStringLiteral("note-launch")));
    expectSent("GET", QStringLiteral("/notes/artifacts/note-launch/feedback"), std::nullopt);
    // The list for one note includes settled items; the open list further down holds only two.
    ASSERT_EQ(onNote.size(), 3u);
    EXPECT_EQ(onNote[0].id, QStringLiteral("fb-3"));
    EXPECT_EQ(onNote[0].artifactTitle, QStringLiteral("Launch plan"));
    EXPECT_EQ(onNote[0].shareName, QStringLiteral("Team"));
    ASSERT_TRUE(onNote[0].author.has_value());
    // Two different gaps: this author exists but has no name, while the last item has no author at
    // all.
    EXPECT_FALSE(onNote[0].author->name.has_value());
    EXPECT_FALSE(onNote[2].author.has_value());
    EXPECT_EQ(onNote[2].state(), FeedbackItem::Status::resolved);
    EXPECT_EQ(onNote[2].resolvedRevision, 3);

    const auto open = await(notes->openFeedback(std::nullopt));
    expectSent("GET", QStringLiteral("/notes/feedback?limit=50"), std::nullopt);
    ASSERT_EQ(open.items.size(), 2u);
    EXPECT_FALSE(open.hasMore);
    EXPECT_EQ(open.items[1].id, QStringLiteral("fb-1"));
    EXPECT_EQ(open.items[1].quote, QStringLiteral("12 January"));

    // Resolving also records a revision of the note, 3 here.
    const auto settled = await(notes->setFeedback(QStringLiteral("fb-1"), FeedbackItem::Status::resolved));
    expectSent("PATCH", QStringLiteral("/notes/feedback/fb-1"), json{{"status", "resolved"}});
    EXPECT_EQ(settled.state(), FeedbackItem::Status::resolved);
    EXPECT_EQ(settled.resolvedRevision, 3);
    const auto dismissed = await(notes->setFeedback(QStringLiteral("fb-3"), FeedbackItem::Status::dismissed));
    expectSent("PATCH", QStringLiteral("/notes/feedback/fb-3"), json{{"status", "dismissed"}});
    // Compares the raw status text, where the check above goes through the state() enum.
    EXPECT_EQ(dismissed.status, QStringLiteral("dismissed"));
    // Both open items are settled by now, so the open list is empty and the count sent with the
    // folders drops to zero with it.
    EXPECT_TRUE(await(notes->openFeedback(std::nullopt)).items.empty());
    EXPECT_EQ(await(notes->folders()).feedbackCount, 0);
    EXPECT_TRUE(errorOf(notes->setFeedback(QStringLiteral("fb-9"), FeedbackItem::Status::open)).isGone());
}

} // namespace
