/*
 * Covers uploads with their time-outs, connections, the export and the MCP address. Most tests
 * call the sample service and then read its request log; the time-out test builds extra clients
 * with short limits and has the service delay its replies. The address test sends nothing and only
 * looks at the URL made from a base and an application id. As in the folder listing, the export is
 * walked by handing each page's cursor to the next call.
 */
#include "NotesServiceTest.h"

#include <QSet>

#include <optional>

using namespace PellarKit;
using nlohmann::json;
using PellarTest::await;

namespace {

// Names the suite and takes its setup from the base fixture.
class UploadConnectionAndExportCalls : public PellarTest::NotesServiceTest { };

TEST_F(UploadConnectionAndExportCalls, uploadsSendRawBytesWithTheirNameAndType)
{
    // The length is given because the data holds NUL bytes, where a plain C string would end. The
    // 17 bytes are the 16 written here plus the literal's own closing NUL, and all must arrive
    // unchanged.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0binary", 17);
    const auto created = await(notes->upload(png, QStringLiteral("image/png"), QString::fromUtf8("Résumé 1.png")));
    auto request = lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.target, app + QStringLiteral("/notes/attachments"));
    EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QStringLiteral("image/png"));
    // The file name is percent-encoded as UTF-8 to fit into a header: "é" becomes the two bytes C3
    // A9 and the space becomes %20.
    EXPECT_EQ(request.headers.value(QStringLiteral("x-pellar-filename")), QStringLiteral("R%C3%A9sum%C3%A9%201.png"));
    EXPECT_EQ(request.headers.value(QStringLiteral("accept")), QStringLiteral("application/json"));
    EXPECT_EQ(request.headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer notes-token"));
    EXPECT_EQ(request.body, png);
    EXPECT_EQ(created.filename, QString::fromUtf8("Résumé 1.png"));
    EXPECT_EQ(created.sizeBytes, png.size());
    // An image gets the "!" form of a Markdown link; the text file below gets a plain link.
    EXPECT_EQ(created.markdown, QStringLiteral("![Résumé 1.png](pellar:attachment/") + created.id + u')');
    EXPECT_TRUE(created.attachment().isImage());
    EXPECT_FALSE(created.attachment().originalUrl.has_value());

    const auto text = await(notes->upload("a,b\n", QStringLiteral("text/csv"), QStringLiteral("a(b)!.txt")));
    // Brackets and "!" need no encoding and stay as they are.
    EXPECT_EQ(lastRequest().headers.value(QStringLiteral("x-pellar-filename")), QStringLiteral("a(b)!.txt"));
    EXPECT_EQ(text.markdown, QStringLiteral("[a(b)!.txt](pellar:attachment/") + text.id + u')');

    await(notes->upload("x", QStringLiteral("text/plain"), QString()));
    // A missing name is sent as "file", so the header is never empty here.
    EXPECT_EQ(lastRequest().headers.value(QStringLiteral("x-pellar-filename")), QStringLiteral("file"));
}

TEST_F(UploadConnectionAndExportCalls, aMediaTypeWithControlCharactersIsRefusedBeforeSending)
{
    service().clearLog();
    // The type is copied into a header, where a line break would start a new one. Tab and DEL
    // (0x7f) are control characters as well and are refused in the same way, even at the end of
    // the text.
    for (const char *type : {"image/png\r\nx-injected: 1", "text/plain\n", "image/png\t", "a\x7f"}) {
        EXPECT_EQ(errorOf(notes->upload("x", QLatin1String(type), QStringLiteral("a.png"))).code(),
                  QStringLiteral("BAD_CONTENT_TYPE"));
    }
    // Only requests since clearLog() count, so an empty log shows that the refusal happened before
    // sending.
    EXPECT_TRUE(service().requests().empty());
}

TEST_F(UploadConnectionAndExportCalls, uploadsWaitForTheTransferTimeout)
{
    // The default transfer time-out of an upload is two minutes, not the
    // twenty seconds of other calls.
    const auto prepared = notes->client()->prepareUpload(notes->client()->appPath(QStringLiteral("/notes/attachments")),
                                                         "x", QStringLiteral("text/plain"), QStringLiteral("a"));
    // In milliseconds: 120,000 is two minutes.
    EXPECT_EQ(prepared.request.transferTimeout(), 120'000);

    // A reply slower than the ordinary time-out still arrives; an upload
    // idle past its own time-out fails as timed out.
    auto slowNotes = NotesService(makeClient({std::chrono::milliseconds(300), std::chrono::milliseconds(3000)}));
    // This client allows 300 ms for ordinary calls and 3000 ms for uploads. A delay of 900 ms lies
    // between them, so the upload succeeds while the folder call with the same delay times out.
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/attachments","kind":"delay","ms":900,"times":1})"));
    EXPECT_NO_THROW(await(slowNotes.upload("x", QStringLiteral("text/plain"), QStringLiteral("a.txt"))));
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/folders","kind":"delay","ms":900,"times":1})"));
    EXPECT_EQ(errorOf(slowNotes.folders()).code(), QStringLiteral("TIMED_OUT"));

    auto impatient = NotesService(makeClient({std::chrono::milliseconds(3000), std::chrono::milliseconds(300)}));
    // The limits are swapped here: the upload may idle for 300 ms, and the service stalls for 5000
    // ms.
    service().setFault(
        QByteArrayLiteral(R"({"path":"/v1/apps/pellar/notes/attachments","kind":"stall","ms":5000,"times":1})"));
    EXPECT_EQ(errorOf(impatient.upload("x", QStringLiteral("text/plain"), QStringLiteral("a.txt"))).code(),
              QStringLiteral("TIMED_OUT"));
}

TEST_F(UploadConnectionAndExportCalls, connectionsAreListedAndEnded)
{
    const auto connections = await(notes->connections());
    expectSent("GET", QStringLiteral("/notes/connections"), std::nullopt);
    ASSERT_EQ(connections.size(), 2u);
    // Compares the whole record, so its two times are checked along with the id, the name and the
    // kind.
    EXPECT_EQ(connections[0],
              (Connection{QStringLiteral("con-claude"), QStringLiteral("Claude"), QStringLiteral("mcp"), 1766600000,
                          1798000000}));
    EXPECT_FALSE(connections[1].name.has_value());

    await(notes->disconnect(QStringLiteral("con-claude")));
    expectSent("DELETE", QStringLiteral("/notes/connections/con-claude"), std::nullopt);
    // The list is fetched again to show that the connection is gone at the service, not just
    // accepted for removal.
    const auto left = await(notes->connections());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, QStringLiteral("con-cli"));
    // Ending it a second time fails as gone; the call doesn't pass over a missing connection
    // silently.
    EXPECT_TRUE(errorOf(notes->disconnect(QStringLiteral("con-claude"))).isGone());
}

TEST_F(UploadConnectionAndExportCalls, exportPagesThroughEveryNoteOnce)
{
    QSet<QString> seen;
    std::optional<QString> cursor;
    // Bounds the loop at ten pages, in case the cursors never end.
    int pages = 0;
    do {
        const auto page = await(notes->exportPage(cursor));
        for (const auto &note : page.items) {
            EXPECT_FALSE(seen.contains(note.id)) << note.id.toStdString();
            seen.insert(note.id);
        }
        cursor = page.nextCursor;
        ++pages;
    } while (cursor && pages < 10);
    // The export asks for 100 notes at a time, so 115 notes take two pages.
    EXPECT_EQ(pages, 2);
    // Every note but the one in the trash; templates and archived ones too.
    EXPECT_EQ(seen.size(), 115);
    EXPECT_TRUE(seen.contains(QStringLiteral("note-weekly")));
    EXPECT_TRUE(seen.contains(QStringLiteral("note-old")));
    EXPECT_FALSE(seen.contains(QStringLiteral("note-gone")));

    const auto sent = service().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, app + QStringLiteral("/notes/export?limit=100"));
    EXPECT_TRUE(sent[1].target.startsWith(app + QStringLiteral("/notes/export?limit=100&cursor=")));
    // The cursor's "+" must be encoded here as well, and no bare one may be left in the target.
    EXPECT_TRUE(sent[1].target.contains(QLatin1String("%2B")));
    EXPECT_FALSE(sent[1].target.contains(QLatin1Char('+')));

    // Starts over without a cursor. `sent` was taken before this call, so the extra request
    // doesn't disturb the count above.
    const auto first = await(notes->exportPage(std::nullopt));
    const auto launch = std::find_if(first.items.begin(), first.items.end(),
                                     [](const auto &note) { return note.id == QLatin1String("note-launch"); });
    // Has to stop the test if the note is missing, because the lines below dereference the
    // iterator.
    ASSERT_NE(launch, first.items.end());
    EXPECT_EQ(launch->folderId, QStringLiteral("fld-work"));
    ASSERT_EQ(launch->attachments.size(), 1u);
    EXPECT_EQ(launch->attachments[0].filename, QStringLiteral("chart.png"));
}

TEST(NotesMcpAddress, isAbsoluteOrTheBarePathAndNeverThrows)
{
    // Builds a service for a given base and application id. Reading the address needs no sign-in,
    // so the token source returns nothing.
    auto addressFor = [](const QString &base, const QString &appID) {
        const ServerEnvironment environment(QStringLiteral("Any"), QUrl(base), QUrl(QStringLiteral("https://site")),
                                            appID);
        NotesService service(
            std::make_shared<APIClient>(environment, APIClient::cookielessSession(), [] { return std::nullopt; }));
        return service.mcpURL();
    };
    EXPECT_EQ(addressFor(QStringLiteral("https://api.example/"), QStringLiteral("x1")),
              QStringLiteral("https://api.example/v1/apps/x1/mcp"));
    // The path is absolute, so the base's own path gives way.
    EXPECT_EQ(addressFor(QStringLiteral("https://api.example/base/v2/"), QStringLiteral("x1")),
              QStringLiteral("https://api.example/v1/apps/x1/mcp"));
    EXPECT_EQ(addressFor(QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("pellar")),
              QStringLiteral("http://127.0.0.1:8080/v1/apps/pellar/mcp"));
    // None of these has a scheme and a host, so no absolute address can be formed and the bare
    // path comes back instead.
    for (const char *base : {"", "relative/base", "/only/a/path"}) {
        std::optional<QString> address;
        // The optional starts empty for each base, so a throw would leave it empty and fail the
        // comparison below as well.
        EXPECT_NO_THROW(address = addressFor(QLatin1String(base), QStringLiteral("x1"))) << base;
        EXPECT_EQ(address, QStringLiteral("/v1/apps/x1/mcp")) << base;
    }
}

} // namespace
