/*
 * Calls NotesService against the sample service and checks both ends of the exchange: the result
 * or error that comes back, and the request that the service logged. Paging, decoding and failure
 * cases put a prepared reply in place with answer() or setFault() just before the call, while
 * other cases read the fixture notes. The reply bodies for lists come from summary(), pageBody()
 * and the marker `absent`. The `token` field is changed between calls to act as a caller who is
 * unknown or signed out, so such tests depend on the order of their steps.
 */
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notesservice/NotesService.h>

#include "NotesServiceTest.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrlQuery>

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace PellarKit;
using PellarTest::await;

namespace {

// Gives these tests a suite name of their own. The base fixture's SetUp runs before each test, so
// the token and the `notes` client start afresh.
class NotesFrame : public PellarTest::NotesServiceTest { };

// A list record that decodes as it stands. Tests spoil one field of it at a time: taking out
// "updated_by" or overflowing "revision" makes the whole page fail.
nlohmann::json summary(const char *id)
{
    return {{"id", id},        {"type", "memo"},  {"title", "T"},      {"revision", 1},
            {"created_at", 1}, {"updated_at", 1}, {"updated_by", "me"}};
}

// Builds a list reply in the service's envelope. A discarded argument leaves its key out, while a
// JSON null is written as null, so both forms can be tested. For example, pageBody(items, absent,
// false) gives a pagination object that holds only "has_more".
nlohmann::json pageBody(nlohmann::json items, nlohmann::json cursor, nlohmann::json hasMore)
{
    // Starts as an object because a default json value is null. With both keys left out the reply
    // must still hold {} here.
    nlohmann::json pagination = nlohmann::json::object();
    if (!cursor.is_discarded())
        pagination["next_cursor"] = cursor;
    if (!hasMore.is_discarded())
        pagination["has_more"] = hasMore;
    // The doubled braces matter: nlohmann::json turns a list into an object only if each element
    // is a pair that starts with a string.
    return {{"data", {{"items", items}}}, {"meta", {{"pagination", pagination}}}};
}

// Marks a key to leave out. Null can't do that job, since an explicit null is one of the tested
// inputs.
const nlohmann::json absent = nlohmann::json(nlohmann::json::value_t::discarded);

// Follows the cursors through a folder of 110 notes. Pages hold at most 50, so two pages reach
// only 100 and a third is needed.
TEST_F(NotesFrame, pagesAFolderToTheEndWithoutDuplicates)
{
    QSet<QString> seen;
    std::optional<QString> cursor;
    std::vector<QString> cursors;
    // Also bounds the loop: a cursor that never ends stops the walk after ten pages, and the count
    // check below then fails instead of the test hanging.
    int pages = 0;
    do {
        // The first round passes no cursor; each later round passes the one from the page before.
        const auto page = await(notes->list(ListSource::inFolder(QStringLiteral("fld-log")), cursor));
        for (const auto &item : page.items) {
            EXPECT_FALSE(seen.contains(item.id)) << item.id.toStdString();
            seen.insert(item.id);
            EXPECT_EQ(item.folderId, QStringLiteral("fld-log"));
        }
        EXPECT_LE(page.items.size(), 50u);
        cursor = page.nextCursor;
        // The last page has no cursor, so three pages leave two entries here.
        if (cursor)
            cursors.push_back(*cursor);
        EXPECT_EQ(page.hasMore, cursor.has_value());
        ++pages;
    } while (cursor && pages < 10);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(seen.size(), 110);

    const auto sent = service().requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, QStringLiteral("GET"));
    EXPECT_EQ(sent[0].target, app + QStringLiteral("/notes/artifacts?folder_id=fld-log&limit=50"));
    ASSERT_EQ(cursors.size(), 2u);
    // The service's cursors hold "+", which must reach it as "%2B".
    ASSERT_TRUE(cursors[0].contains(QLatin1Char('+')));
    // Only "+" is replaced by hand, so the other characters of the cursor are expected in the
    // target unchanged. A bare "+" in a query is commonly read as a space, which would give the
    // service a different cursor.
    QString expected = cursors[0];
    expected.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    EXPECT_EQ(sent[1].target, app + QStringLiteral("/notes/artifacts?folder_id=fld-log&limit=50&cursor=") + expected);
    EXPECT_EQ(sent[1].headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer notes-token"));
    EXPECT_EQ(sent[1].headers.value(QStringLiteral("accept")), QStringLiteral("application/json"));
    // A GET has no body, so it must not announce a type for one.
    EXPECT_FALSE(sent[1].headers.contains(QStringLiteral("content-type")));
    EXPECT_TRUE(sent[1].body.isEmpty());
}

TEST_F(NotesFrame, everyListHasItsPath)
{
    // The trash has a path of its own, the archive, inbox and templates are views of the artifacts
    // path, and the recent list is that path without a view.
    const std::vector<std::pair<ListSource, const char *>> sources{
        {ListSource::recent, "/notes/artifacts?limit=50"},
        {ListSource::inbox, "/notes/artifacts?view=inbox&limit=50"},
        {ListSource::archive, "/notes/artifacts?view=archive&limit=50"},
        {ListSource::templates, "/notes/artifacts?view=templates&limit=50"},
        {ListSource::trash, "/notes/trash?limit=50"},
    };
    // Matched to `sources` by index, so both lists must keep the same length and order.
    const std::vector<const char *> firstIDs{"note-launch", "note-inbox", "note-old", "note-weekly", "note-gone"};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto page = await(notes->list(sources[i].first, std::nullopt));
        ASSERT_FALSE(page.items.empty()) << sources[i].second;
        // The first id shows that the service understood the target as the intended list; the
        // target check alone would not show that.
        EXPECT_EQ(page.items.front().id, QLatin1String(firstIDs[i])) << sources[i].second;
        EXPECT_EQ(lastRequest().target, app + QLatin1String(sources[i].second));
    }
    // The service reads only cursors it gave out.
    EXPECT_EQ(errorOf(notes->list(ListSource::inbox, QStringLiteral("abc"))).firstIssueCode(),
              QStringLiteral("invalid_cursor"));
    // The refused call was still sent and logged, so its target can be checked too.
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/artifacts?view=inbox&limit=50&cursor=abc"));
}

TEST_F(NotesFrame, listSourcesCompareAndHashByCaseAndFolder)
{
    const auto work = ListSource::inFolder(QStringLiteral("fld-work"));
    EXPECT_EQ(work, ListSource::inFolder(QStringLiteral("fld-work")));
    EXPECT_NE(work, ListSource::inFolder(QStringLiteral("fld-home")));
    EXPECT_NE(ListSource(ListSource::inbox), ListSource(ListSource::trash));
    // Four values go in and three remain: the inbox is given twice, and the two folders differ by
    // id. This works only if equal sources also hash alike.
    EXPECT_EQ((QSet<ListSource>{work, ListSource::inbox, ListSource::inbox, ListSource::inFolder(QStringLiteral("x"))})
                  .size(),
              3);
}

TEST_F(NotesFrame, hostileIdsStayOneSegmentOrOneValue)
{
    // A path id that would climb to another endpoint reaches the service as
    // one unknown id.
    const auto climbing = errorOf(notes->artifact(QStringLiteral("x/../../folders/F")));
    // Each "/" in the id becomes "%2F", so the service sees one path segment. The dots stay as
    // they are, but with no real slash beside them they don't climb.
    EXPECT_TRUE(climbing.isGone());
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/artifacts/x%2F..%2F..%2Ffolders%2FF"));
    // A bare "?" or "#" would end the path there, and "/shares" would become part of the query or
    // fragment.
    EXPECT_EQ(errorOf(notes->shares(QStringLiteral("note-launch?x=1#f"))).status(), 404);
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/artifacts/note-launch%3Fx%3D1%23f/shares"));

    // A folder id or a language never adds query items.
    EXPECT_TRUE(
        errorOf(notes->list(ListSource::inFolder(QStringLiteral("fld-log&view=trash")), std::nullopt)).isGone());
    auto target = lastRequest().target;
    // "&" is encoded because it separates query items. "=" may stay, since only the first one in
    // an item divides name from value.
    EXPECT_EQ(target, app + QStringLiteral("/notes/artifacts?folder_id=fld-log%26view=trash&limit=50"));
    // Splits the query as a reader would. It finds folder_id and limit; with a bare "&" there
    // would be a third item, "view".
    EXPECT_EQ(QUrlQuery(target.mid(target.indexOf(QLatin1Char('?')) + 1)).queryItems().size(), 2);
    // The service takes the whole text as one language it doesn't know and answers with the
    // English templates.
    const auto english = await(notes->builtinTemplates(QStringLiteral("de&lang=en")));
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english.front().name, QStringLiteral("Weekly plan"));
    EXPECT_EQ(lastRequest().target, app + QStringLiteral("/notes/templates/builtin?lang=de%26lang=en"));

    // "", "." and ".." are refused before anything is sent.
    service().clearLog();
    // Percent-encoding can't help with these ids. An empty one leaves an empty segment, and URL
    // resolution removes dot segments, so "/notes/folders/.." would become "/notes". The folder id
    // of a list is held to the same rule although it travels in the query.
    for (const char *id : {"", ".", ".."}) {
        EXPECT_EQ(errorOf(notes->artifact(QLatin1String(id))).code(), QStringLiteral("BAD_URL")) << id;
        EXPECT_EQ(errorOf(notes->deleteFolder(QLatin1String(id))).code(), QStringLiteral("BAD_URL")) << id;
        EXPECT_EQ(errorOf(notes->revokeShare(QLatin1String(id))).code(), QStringLiteral("BAD_URL")) << id;
        EXPECT_EQ(errorOf(notes->list(ListSource::inFolder(QLatin1String(id)), std::nullopt)).code(),
                  QStringLiteral("BAD_URL"))
            << id;
    }
    // The log was cleared before the loop, so an empty log shows that the BAD_URL errors arose in
    // the client.
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(NotesFrame, pagingInformationAndItsMends)
{
    const auto items = nlohmann::json::array({summary("a")});
    // One reply and what the client must make of it. `sentCursor` goes out with the request,
    // because the outcome also depends on whether the reply repeats it.
    struct Case {
        const char *name;
        nlohmann::json cursor;
        nlohmann::json hasMore;
        std::optional<QString> sentCursor;
        bool expectedMore;
        std::optional<QString> expectedCursor;
    };
    // Without a flag, the presence of a cursor decides whether there is more. A false flag wins
    // over a cursor, though the cursor is kept. A true flag counts only with a new cursor: sending
    // "c1" and getting "c1" back would fetch the same page forever, so the cursor is dropped and
    // paging stops.
    const std::vector<Case> cases{
        {"cursorWithoutFlag", "c2", absent, std::nullopt, true, QStringLiteral("c2")},
        {"neither", absent, absent, std::nullopt, false, std::nullopt},
        {"nulls", nullptr, nullptr, std::nullopt, false, std::nullopt},
        {"flagSaysNoMore", "c2", false, std::nullopt, false, QStringLiteral("c2")},
        {"moreWithoutCursorStops", absent, true, std::nullopt, false, std::nullopt},
        {"repeatedCursorStops", "c1", true, QStringLiteral("c1"), false, std::nullopt},
        {"newCursorGoesOn", "c2", true, QStringLiteral("c1"), true, QStringLiteral("c2")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // answer() sets up a reply for one request only, so it has to be repeated for each case.
        answer(QStringLiteral("/notes/artifacts"), pageBody(items, c.cursor, c.hasMore));
        const auto page = await(notes->list(ListSource::recent, c.sentCursor));
        ASSERT_EQ(page.items.size(), 1u);
        EXPECT_EQ(page.hasMore, c.expectedMore);
        EXPECT_EQ(page.nextCursor, c.expectedCursor);
    }
    // Export pages follow the same rules.
    answer(QStringLiteral("/notes/export"), pageBody(nlohmann::json::array(), "e1", true));
    // Sends "e1" and gets "e1" back with has_more true, the case that would loop.
    const auto looping = await(notes->exportPage(QStringLiteral("e1")));
    EXPECT_FALSE(looping.hasMore);
    EXPECT_FALSE(looping.nextCursor.has_value());
}

// Decoding is all or nothing: one unreadable record or a missing part of the envelope throws, and
// the caller gets no partial or empty result.
TEST_F(NotesFrame, aBadRecordFailsItsPageAndAMissingEnvelopeFails)
{
    auto items = nlohmann::json::array({summary("a"), summary("b")});
    // Spoils only the second record. The first is sound, yet it must not be returned alone.
    items[1].erase("updated_by");
    answer(QStringLiteral("/notes/artifacts"), pageBody(items, absent, false));
    EXPECT_THROW(await(notes->list(ListSource::recent, std::nullopt)), DecodingError);
    // The items are readable here, but "meta" is missing, so the client can't tell whether the
    // list goes on.
    answer(QStringLiteral("/notes/artifacts"), {{"data", {{"items", nlohmann::json::array()}}}});
    EXPECT_THROW(await(notes->list(ListSource::recent, std::nullopt)), DecodingError);
    // Has the folder fields at the top level, without the "data" object around them.
    answer(QStringLiteral("/notes/folders"), {{"folders", nlohmann::json::array()}, {"inbox_count", 0}});
    EXPECT_THROW(await(notes->folders()), DecodingError);
    answer(QStringLiteral("/notes/tidy/tidy-1/undo"), {{"id", "tidy-1"}});
    EXPECT_THROW(await(notes->undoTidy(QStringLiteral("tidy-1"))), DecodingError);
}

TEST_F(NotesFrame, integersPastTheirRangeAreDecodingErrors)
{
    // 2^63 is one more than the largest int64 value, 9223372036854775807, but it fits an unsigned
    // JSON number. The value just below it must still decode, which pins the limit from both
    // sides.
    const std::uint64_t past = std::uint64_t{1} << 63;
    answer(QStringLiteral("/notes/artifacts/batch"), {{"data", {{"changed", past}}}});
    EXPECT_THROW(await(notes->batch({QStringLiteral("a")}, QStringLiteral("archive"), std::nullopt)), DecodingError);
    answer(QStringLiteral("/notes/artifacts/batch"), {{"data", {{"changed", past - 1}}}});
    EXPECT_EQ(await(notes->batch({QStringLiteral("a")}, QStringLiteral("archive"), std::nullopt)),
              std::numeric_limits<std::int64_t>::max());
    auto item = summary("a");
    // A plain cast to a signed 64-bit integer would turn this value into -1 instead of failing.
    item["revision"] = std::numeric_limits<std::uint64_t>::max();
    answer(QStringLiteral("/notes/artifacts"), pageBody(nlohmann::json::array({item}), absent, false));
    EXPECT_THROW(await(notes->list(ListSource::recent, std::nullopt)), DecodingError);
}

TEST_F(NotesFrame, aReplyThatIsNotTheEnvelopeFails)
{
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // Valid JSON, but never an object, so there is no "data" key to look up. The string "data" is
    // included because its text equals that key.
    for (const nlohmann::json &reply : {nlohmann::json(most), nlohmann::json(-1), nlohmann::json("data"),
                                        nlohmann::json::array({1}), nlohmann::json(nullptr)}) {
        SCOPED_TRACE(reply.dump());
        // The same reply is tried on four calls with different result shapes: a number, the folder
        // overview, a page and a plain list.
        answer(QStringLiteral("/notes/artifacts/batch"), reply);
        EXPECT_THROW(await(notes->batch({QStringLiteral("a")}, QStringLiteral("archive"), std::nullopt)),
                     DecodingError);
        answer(QStringLiteral("/notes/folders"), reply);
        EXPECT_THROW(await(notes->folders()), DecodingError);
        answer(QStringLiteral("/notes/artifacts"), reply);
        EXPECT_THROW(await(notes->list(ListSource::recent, std::nullopt)), DecodingError);
        answer(QStringLiteral("/notes/connections"), reply);
        EXPECT_THROW(await(notes->connections()), DecodingError);
    }
}

TEST_F(NotesFrame, callsWithoutResultNeverReadTheReply)
{
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/artifacts/note-q3","kind":"not_json"})"));
    // Success is judged without the body: the three replies are not JSON, empty, and the bare text
    // "ok", and none of them may raise a decoding error.
    EXPECT_NO_THROW(await(notes->trash(QStringLiteral("note-q3"))));
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/connections/con-cli","kind":"empty"})"));
    EXPECT_NO_THROW(await(notes->disconnect(QStringLiteral("con-cli"))));
    service().setFault(QByteArrayLiteral(
        R"({"path":"/v1/apps/pellar/notes/shares/shr-team","kind":"status","status":200,"body":"ok"})"));
    EXPECT_NO_THROW(await(notes->revokeShare(QStringLiteral("shr-team"))));
    const auto sent = service().requests();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto &request : sent) {
        EXPECT_EQ(request.method, QStringLiteral("DELETE"));
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_FALSE(request.headers.contains(QStringLiteral("content-type")));
    }
}

TEST_F(NotesFrame, failuresCarryTheServiceCode)
{
    // The client was built in SetUp, yet this change takes effect, because the token is looked up
    // again for later requests.
    token = QStringLiteral("unknown-token");
    EXPECT_EQ(errorOf(notes->folders()).code(), QStringLiteral("AUTH_SESSION_REQUIRED"));
    token.reset();
    EXPECT_EQ(errorOf(notes->folders()).status(), 401);
    // Restores a valid token, so that the next failure can only come from the broken connection
    // and not from signing in.
    token = QStringLiteral("notes-token");
    service().setFault(QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/folders","kind":"close_mid_body"})"));
    // The reply breaks off in its body, so there is no service code to pass on and the client
    // reports its own.
    EXPECT_EQ(errorOf(notes->folders()).code(), QStringLiteral("NETWORK"));
}

TEST(NotesSuggestionTexts, platformAndVersion)
{
    // A zero third number is dropped and a missing second one is filled in: 6.1.0 gives "6.1",
    // 6.1.4 stays whole, and 6 gives "6.0".
    EXPECT_EQ(NotesService::platformText(QStringLiteral("Linux"), QVersionNumber(6, 1, 0)),
              QStringLiteral("Linux 6.1"));
    EXPECT_EQ(NotesService::platformText(QStringLiteral("Linux"), QVersionNumber(6, 1, 4)),
              QStringLiteral("Linux 6.1.4"));
    EXPECT_EQ(NotesService::platformText(QStringLiteral("Linux"), QVersionNumber(6)), QStringLiteral("Linux 6.0"));
    // Without arguments the text describes the running system, so this line expects the tests to
    // run on Linux.
    EXPECT_TRUE(NotesService::platformText().startsWith(QLatin1String("Linux ")));

    const QVariant none;
    // Only string values count. A build number stored as the integer 345 is ignored, and without a
    // usable version there is no text at all, even if a build number is present.
    EXPECT_EQ(NotesService::appVersionText(QStringLiteral("1.2"), QStringLiteral("345")), QStringLiteral("1.2 (345)"));
    EXPECT_EQ(NotesService::appVersionText(QStringLiteral("1.2"), none), QStringLiteral("1.2"));
    EXPECT_EQ(NotesService::appVersionText(QStringLiteral("1.2"), QVariant(345)), QStringLiteral("1.2"));
    EXPECT_FALSE(NotesService::appVersionText(none, QStringLiteral("345")).has_value());
    EXPECT_FALSE(NotesService::appVersionText(QVariant(12), none).has_value());
    EXPECT_FALSE(NotesService::appVersionText(QString(), none).has_value());
}

TEST_F(NotesFrame, suggestionCarriesPlatformLanguageAndVersion)
{
    // The version and the build number belong to the application object, not to the fixture. They
    // outlast a single call, so each later step changes them explicitly.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.4"));
    QCoreApplication::instance()->setProperty("buildNumber", QStringLiteral("118"));
    {
        // The override ends with this block, so the call has to be awaited inside it to be sure of
        // the Chinese locale.
        L10n::Override chinese(AppLanguage::zhHant);
        await(notes->suggest(QStringLiteral("Dark mode for the sidebar, please & thanks")));
    }
    auto request = lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.target, app + QStringLiteral("/notes/suggestions"));
    EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    auto body = nlohmann::json::parse(request.body.toStdString());
    // Counting the keys makes sure nothing goes out beyond the four checked below.
    EXPECT_EQ(body.size(), 4u);
    EXPECT_EQ(body.at("body"), "Dark mode for the sidebar, please & thanks");
    EXPECT_EQ(body.at("locale"), "zh-Hant");
    EXPECT_EQ(QString::fromStdString(body.at("platform").get<std::string>()), NotesService::platformText());
    EXPECT_EQ(body.at("app_version"), "2.4 (118)");

    // Setting an invalid QVariant removes a dynamic property, which leaves the version without a
    // build number in brackets.
    QCoreApplication::instance()->setProperty("buildNumber", QVariant());
    L10n::Override english(AppLanguage::en);
    await(notes->suggest(QStringLiteral("More fonts")));
    body = nlohmann::json::parse(lastRequest().body.toStdString());
    EXPECT_EQ(body.at("app_version"), "2.4");
    EXPECT_EQ(body.at("locale"), "en");

    QCoreApplication::setApplicationVersion(QString());
    await(notes->suggest(QStringLiteral("Even more fonts")));
    body = nlohmann::json::parse(lastRequest().body.toStdString());
    // With no version the key is left out, not sent as null, so three keys remain.
    EXPECT_FALSE(body.contains("app_version"));
    EXPECT_EQ(body.size(), 3u);

    // The service refuses an empty suggestion; the code reaches the caller.
    const auto empty = errorOf(notes->suggest(QStringLiteral("   ")));
    EXPECT_EQ(empty.code(), QStringLiteral("VALIDATION_ERROR"));
    token.reset();
    EXPECT_EQ(errorOf(notes->suggest(QStringLiteral("signed out"))).status(), 401);
}

} // namespace
