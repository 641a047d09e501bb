/*
 * Sends malformed, oversized and random HTTP requests to a sample service and checks that refusals
 * come back as JSON errors with a status, a code and a request id. Requests are raw text, built by
 * rawRequest or by hand where the framing itself has to be wrong. sendRaw carries them over a
 * fresh connection and returns a RawReply, which expectRefusal checks. Tables of cases cover size
 * limits, framing and field types, while other tests cover the request log, folder cycles, stalled
 * clients and seeded random traffic. Several tests read records back afterwards to see what the
 * service stored.
 */
#include "RawHttp.h"
#include "SampleServiceSuite.h"
#include "support/SampleService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using nlohmann::json;
using PellarTest::Connection;
using PellarTest::parseReply;
using PellarTest::RawReply;
using PellarTest::rawRequest;
using PellarTest::SampleService;
using PellarTest::sendRaw;

namespace {

const std::string notes = "/v1/apps/pellar/notes";
// A whole header line without its line end: rawRequest appends the \r\n, and requests written by
// hand must add it themselves.
const std::string auth = std::string("Authorization: Bearer ") + PellarTest::SampleServiceSuite::readerToken;
// The largest body the client reads back (APIClient::Limits::bytes).
constexpr std::size_t uploadLimit = 64 << 20;

using HostileRequestsTest = PellarTest::SampleServiceSuite;

// The service's own failure shape, whoever refused the request.
void expectRefusal(const RawReply &reply, int status, const std::string &code)
{
    // The body is cut to 300 characters so that a huge reply does not flood the failure message.
    EXPECT_EQ(reply.status, status) << reply.body.substr(0, 300);
    EXPECT_EQ(reply.header("content-type"), "application/json; charset=utf-8");
    EXPECT_FALSE(reply.header("x-request-id").empty());
    const auto document = reply.document();
    // document() gives a discarded value instead of throwing when the body is not JSON, so this
    // check catches that case. The two assertions come before the at() calls, which would throw
    // without an "error" member. They leave only this helper; the calling test carries on.
    ASSERT_TRUE(document.is_object()) << reply.body.substr(0, 300);
    ASSERT_TRUE(document.contains("error")) << reply.body.substr(0, 300);
    EXPECT_EQ(document.at("error").value("code", ""), code);
    EXPECT_TRUE(document.at("error").at("message").is_string());
}

// Appends a chunked body to a head that must end in \r\n but not yet have its blank line. The
// payload is rounded up to whole pieces of 1 MiB: a request for 64 MiB + 1 MiB sends 65 pieces,
// and one more byte would send 66.
std::string chunked(const std::string &head, std::size_t bytes)
{
    std::string text = head + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string piece(1 << 20, 'c');
    char size[32];
    // Chunk sizes are written in hexadecimal, so the 1,048,576 bytes of a piece are announced as
    // 100000.
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    for (std::size_t sent = 0; sent < bytes; sent += piece.size())
        text += size + piece + "\r\n";
    // A chunk of size zero ends the body; without it the service would go on waiting for more.
    return text + "0\r\n\r\n";
}

// One row of the refusal table: the exact bytes to send and the status and code expected back. The
// name appears only in the trace of a failure, where the request itself would be far too long.
struct HostileCase {
    const char *name;
    std::string request;
    int status;
    std::string code;
};

TEST_F(HostileRequestsTest, everyRefusal_isTheServicesJsonError)
{
    // Stops after the last header line, without the blank line, so that each upload case can add
    // its own Content-Length or Transfer-Encoding. Connection: close is spelled out because this
    // text does not pass through rawRequest.
    const std::string head = "POST " + notes + "/attachments HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + auth + "\r\nContent-Type: image/png\r\nX-Pellar-Filename: big.png\r\n";
    // Eighty lines of about 1 KB make some 81,000 bytes. Each line stays well below the 10 KB line
    // that is refused with 400, so it is the total that has to draw the 431.
    std::string manyHeaders;
    for (int i = 0; i < 80; ++i)
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
    // rawRequest ends every header line with \r\n, so the filler loses its own last one; otherwise
    // a blank line would end the head early. Three of these requests hold 64 MiB or more, and the
    // vector copies them from its initializer list, so building the table takes close to 400 MiB
    // for a moment.
    const std::vector<HostileCase> cases = {
        {"a search of 1 MB", rawRequest("GET", notes + "/search?q=" + std::string(1 << 20, 'q'), {auth}), 414,
         "URI_TOO_LONG"},
        {"a cursor of 100,000 As", rawRequest("GET", notes + "/artifacts?cursor=" + std::string(100'000, 'A'), {auth}),
         414, "URI_TOO_LONG"},
        {"a cursor of 10,000 As", rawRequest("GET", notes + "/artifacts?cursor=" + std::string(10'000, 'A'), {auth}),
         414, "URI_TOO_LONG"},
        {"a header line of 10 KB", rawRequest("GET", notes + "/folders", {auth, "X-Long: " + std::string(10'000, 'v')}),
         400, "BAD_REQUEST"},
        {"80 KB of headers",
         rawRequest("GET", notes + "/folders", {auth, manyHeaders.substr(0, manyHeaders.size() - 2)}), 431,
         "HEADERS_TOO_LARGE"},
        {"no request line", "GARBAGE\r\n\r\n", 400, "BAD_REQUEST"},
        {"an unknown method", rawRequest("FROB", notes + "/folders", {auth}), 400, "BAD_REQUEST"},
        {"another protocol", "GET " + notes + "/folders HTTP/2.0\r\n\r\n", 400, "BAD_REQUEST"},
        {"a range that cannot be read", rawRequest("GET", notes + "/folders", {auth, "Range: bytes=zz"}), 416,
         "RANGE_NOT_SATISFIABLE"},
        {"a length that is no number",
         "POST " + notes + "/folders HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "\r\nContent-Length: abc\r\n\r\n{}", 400,
         "BAD_REQUEST"},
        {"broken chunks",
         "POST " + notes + "/folders HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth
             + "\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         400, "BAD_REQUEST"},
        {"an upload past the limit",
         head + "Content-Length: " + std::to_string(uploadLimit + 1) + "\r\n\r\n" + std::string(uploadLimit + 1, 'u'),
         413, "MEDIA_TOO_LARGE"},
        {"a chunked upload past the limit", chunked(head, uploadLimit + (1 << 20)), 413, "MEDIA_TOO_LARGE"},
        {"a JSON body past the limit",
         rawRequest("POST", notes + "/folders", {auth}, std::string(uploadLimit + 1, ' ')), 413, "PAYLOAD_TOO_LARGE"},
    };
    // sendRaw reads until the service closes the connection. Some handwritten requests do not ask
    // for that, so an answer that leaves the connection open costs the full receive timeout before
    // it is checked.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(sendRaw(service(), c.request), c.status, c.code);
    }
}

TEST_F(HostileRequestsTest, uploadOfExactlyTheLimit_isTaken_andItsDetailsNameTheLimit)
{
    // The limit is inclusive: 67,108,864 bytes are stored with 201, and the request below with one
    // byte more gets 413.
    const auto taken = sendRaw(service(),
                               rawRequest("POST", notes + "/attachments",
                                          {auth, "Content-Type: text/plain", "X-Pellar-Filename: a.txt"},
                                          std::string(uploadLimit, 'a')));
    ASSERT_EQ(taken.status, 201) << taken.body.substr(0, 300);
    EXPECT_EQ(taken.document().at("data").at("size_bytes"), uploadLimit);

    const auto refused = sendRaw(service(),
                                 rawRequest("POST", notes + "/attachments",
                                            {auth, "Content-Type: text/plain", "X-Pellar-Filename: b.txt"},
                                            std::string(uploadLimit + 1, 'b')));
    expectRefusal(refused, 413, "MEDIA_TOO_LARGE");
    EXPECT_EQ(refused.document().at("error").at("details").at("max_object_bytes"), uploadLimit);
}

// A body the service refuses is not kept whole in its request log.
TEST_F(HostileRequestsTest, requestLog_keepsTheStartOfALargeBody_andSaysHowMuchWasCut)
{
    // The name alone takes 9 MiB, and the 31 bytes of JSON around it bring the body to 9,437,215
    // bytes.
    const std::string body = R"({"name": ")" + std::string(9 << 20, 'n') + R"(", "parent_id": null})";
    EXPECT_EQ(sendRaw(service(), rawRequest("POST", notes + "/folders", {auth}, body)).status, 400);

    const auto log = sendRaw(service(), rawRequest("GET", "/__control/log")).document();
    // The refused POST has to be the only entry, so the suite must start this test with an empty
    // log.
    ASSERT_EQ(log.size(), 1u);
    const auto &entry = log.at(0);
    const std::string kept = entry.at("body");
    EXPECT_LE(kept.size(), 64u << 10);
    // What is kept must be an unchanged prefix of the body, and body_cut counts the rest. If
    // 65,536 bytes were kept, body_cut would have to be 9,371,679.
    EXPECT_EQ(body.compare(0, kept.size(), kept), 0);
    EXPECT_EQ(entry.at("body_cut"), body.size() - kept.size());

    const auto small = sendRaw(service(), rawRequest("POST", notes + "/folders", {auth}, R"({"name": "x"})"));
    EXPECT_EQ(small.status, 400);
    // Index 1 is the small POST only if the earlier read of the log left no entry of its own. A
    // body below the cap is logged whole, and body_cut is then absent rather than zero.
    const auto whole = sendRaw(service(), rawRequest("GET", "/__control/log")).document().at(1);
    EXPECT_EQ(whole.at("body"), R"({"name": "x"})");
    EXPECT_FALSE(whole.contains("body_cut"));
}

TEST_F(HostileRequestsTest, fieldsAreRefusedUnlessTheRecordsCanHoldThem)
{
    // The first value a signed 64-bit integer cannot hold; unsignedMax is the last one an unsigned
    // can. Both are pasted into the JSON as text, so no C++ integer type touches them here.
    // Narrowed to a signed field they would turn into the lowest negative number and -1.
    const std::string beyond = "9223372036854775808"; // 2^63
    const std::string unsignedMax = "18446744073709551615";
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"PATCH", "/artifacts/note-q3", R"({"topics": [1, 2]})"},
        {"PATCH", "/artifacts/note-q3", R"({"topics": ["ok", {"no": 1}]})"},
        {"PATCH", "/artifacts/note-q3", R"({"topics": [null]})"},
        {"PATCH", "/artifacts/note-q3", R"({"topics": "one"})"},
        {"POST", "/artifacts/note-q3/shares", R"({"revision": )" + beyond + "}"},
        {"POST", "/artifacts/note-q3/shares", R"({"expires_at": )" + unsignedMax + "}"},
        {"POST", "/artifacts/note-q3/shares", R"({"emails": ["a@b", 7], "access": "login"})"},
        {"POST", "/artifacts/note-launch/revisions",
         R"({"base_revision": )" + beyond + R"(, "title": "t", "content": "c"})"},
        {"POST", "/artifacts/note-launch/restore", R"({"revision": 1, "base_revision": )" + unsignedMax + "}"},
        {"POST", "/tidy/tidy-1/apply", R"({"suggestions": [)" + unsignedMax + "]}"},
    };
    for (const auto &[method, path, body] : cases) {
        SCOPED_TRACE(method + " " + path + " " + body);
        expectRefusal(sendRaw(service(), rawRequest(method, notes + path, {auth}, body)), 400, "VALIDATION_ERROR");
    }
    // A refusal must also leave no trace: had the string "one" been stored as topics, it would
    // show up here.
    const auto note = sendRaw(service(), rawRequest("GET", notes + "/artifacts/note-q3", {auth})).document();
    const auto &topics = note.at("data").at("topics");
    EXPECT_TRUE(topics.is_null() || topics.is_array()) << topics;
    const auto shares = sendRaw(service(), rawRequest("GET", notes + "/artifacts/note-q3/shares", {auth})).document();
    for (const auto &share : shares.at("data").at("shares")) {
        EXPECT_FALSE(share.at("revision").is_number_unsigned() && share.at("revision") > INT64_MAX) << share;
    }

    // A plain list of strings is accepted, which shows that the refusals above came from the
    // values and not from the field.
    EXPECT_EQ(sendRaw(service(), rawRequest("PATCH", notes + "/artifacts/note-q3", {auth}, R"({"topics": ["a", "b"]})"))
                  .status,
              204);
}

// Moving a folder below its own descendant is refused however deep the
// descendant sits.
TEST_F(HostileRequestsTest, folderCycle_isFoundThroughAChainDeeperThanAThousand)
{
    std::string top;
    // Holds finished JSON text, not a bare id: the literal null for the first folder, then the
    // previous id in quotes.
    std::string parent = "null";
    std::string deepest;
    // The folders must be made in sequence, since each body needs the id from the reply before it.
    // The last one, level 1099, sits 1,099 parent links below the top.
    for (int i = 0; i < 1100; ++i) {
        const auto made
            = sendRaw(service(),
                      rawRequest("POST", notes + "/folders", {auth},
                                 R"({"name": "level )" + std::to_string(i) + R"(", "parent_id": )" + parent + "}"));
        ASSERT_EQ(made.status, 201) << made.body;
        deepest = made.document().at("data").at("id");
        if (top.empty())
            top = deepest;
        parent = "\"" + deepest + "\"";
    }
    // Putting the top below the deepest folder would close a loop through the whole chain. A
    // search for ancestors that gave up after a thousand steps would miss it.
    const auto moved = sendRaw(
        service(), rawRequest("PATCH", notes + "/folders/" + top, {auth}, R"({"parent_id": ")" + deepest + R"("})"));
    expectRefusal(moved, 409, "NOTES_FOLDER_CYCLE");

    // The refused move must not have been applied, so the top folder still has no parent.
    const auto folders = sendRaw(service(), rawRequest("GET", notes + "/folders", {auth})).document();
    for (const auto &folder : folders.at("data").at("folders")) {
        if (folder.at("id") == top) {
            EXPECT_TRUE(folder.at("parent_id").is_null());
        }
    }
}

// Forty clients that send half a request head and then nothing hold no
// worker: another client is answered while all forty still wait.
TEST_F(HostileRequestsTest, halfSentHeads_doNotStarveOtherClients)
{
    // Connection can be neither copied nor moved, so the vector owns pointers. They keep the
    // sockets open until the test ends.
    std::vector<std::unique_ptr<Connection>> stalled;
    for (int i = 0; i < 40; ++i) {
        stalled.push_back(std::make_unique<Connection>(service().port()));
        // The text ends after a complete header line but without the blank line, so the service
        // has to keep waiting for the rest of the head.
        ASSERT_TRUE(stalled.back()->send("GET " + notes + "/folders HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    const auto reply = sendRaw(service(), rawRequest("GET", notes + "/folders", {auth}));
    EXPECT_EQ(reply.status, 200);
    // hasDataWithin also returns true when the peer has closed, so both a timeout reply and a
    // silent disconnect count as dropped. A wait of 0 ms only looks at the state right now.
    int dropped = 0;
    for (const auto &connection : stalled)
        dropped += connection->hasDataWithin(0) ? 1 : 0;
    EXPECT_EQ(dropped, 0) << "the other client was answered only after stalled heads were given up";

    // A head that never ends is refused in the end, in the service's shape.
    expectRefusal(parseReply(stalled.front()->readToEnd()), 408, "REQUEST_TIMEOUT");
}

// Random requests (fixed seed) of the kinds a hostile client sends: every
// one is answered, every failure is the service's JSON error, and no reply
// holds an integer that a 64-bit signed field cannot.
json randomValue(std::mt19937 &random, int depth)
{
    // Beyond depth 2 only the scalar cases 0 to 6 can be drawn, which ends the recursion: lists
    // and objects appear at depths 0, 1 and 2, and whatever sits at depth 3 is a scalar.
    switch (std::uniform_int_distribution<int>(0, depth > 2 ? 6 : 8)(random)) {
    case 0:
        return nullptr;
    case 1:
        return std::uniform_int_distribution<int>(0, 1)(random) == 1;
    case 2:
        return std::uniform_int_distribution<std::int64_t>(-5, 5)(random);
    case 3:
        // Subtracting at most 1,048,576 from 2^64 - 1 leaves a number far above the signed
        // maximum, so this case is out of range for a signed field on every draw.
        return std::numeric_limits<std::uint64_t>::max()
            - std::uniform_int_distribution<std::uint64_t>(0, 1u << 20)(random);
    case 4:
        return 1.5e30;
    case 5:
        return std::string(std::uniform_int_distribution<std::size_t>(0, 40)(random), 'x');
    case 6:
        return "fld-work";
    case 7: {
        auto list = json::array();
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i)
            list.push_back(randomValue(random, depth + 1));
        return list;
    }
    default: {
        static const char *keys[] = {"name",     "parent_id", "topics", "revision",      "expires_at", "emails",
                                     "feedback", "type",      "title",  "content",       "label",      "suggestions",
                                     "status",   "ids",       "action", "base_revision", "language",   "passcode"};
        json object = json::object();
        // Keys may repeat, and a later value then replaces the earlier one, so the object can end
        // up with fewer members than were drawn.
        for (int i = std::uniform_int_distribution<int>(0, 4)(random); i > 0; --i)
            object[keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(random)]]
                = randomValue(random, depth + 1);
        return object;
    }
    }
}

// Walks lists and objects recursively. The JSON parser stores non-negative integers as unsigned,
// so even 5 takes the first branch and passes by value: 9223372036854775807 is accepted,
// 9223372036854775808 is not. Negative integers, floats, strings and null pass as they are.
bool holdsOnlySignedIntegers(const json &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (value.is_structured()) {
        for (const auto &element : value)
            if (!holdsOnlySignedIntegers(element))
                return false;
    }
    return true;
}

TEST_F(HostileRequestsTest, randomRequests_areAnsweredInTheServicesShapes)
{
    // All draws come from this one generator, so adding a method, path or header changes every
    // request after it. The standard leaves the distributions to the library, so another standard
    // library may produce other requests from the same seed.
    std::mt19937 random(20270103);
    // The list must not be empty, because size() - 1 would wrap around to a huge upper bound.
    auto pick = [&random](const std::vector<std::string> &from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::vector<std::string> methods = {"GET", "POST", "PATCH", "PUT", "DELETE", "HEAD", "OPTIONS", "BREW"};
    const std::vector<std::string> paths = {"/folders",
                                            "/folders/fld-work",
                                            "/folders/fld-log",
                                            "/artifacts",
                                            "/artifacts?view=inbox&cursor=" + std::string(300, 'A'),
                                            "/artifacts/note-q3",
                                            "/artifacts/note-launch/shares",
                                            "/artifacts/note-launch/revisions",
                                            "/artifacts/note-launch/revisions/1/keep",
                                            "/artifacts/batch",
                                            "/shares/shr-1",
                                            "/tidy/tidy-1/apply",
                                            "/feedback",
                                            "/search?q=a&limit=" + std::string(30, '9'),
                                            "/attachments",
                                            "/export?limit=-1"};
    const std::vector<std::string> extraHeaders = {"",
                                                   "Range: bytes=" + std::string(5, 'z'),
                                                   "X-Long: " + std::string(9000, 'l'),
                                                   "Content-Type: application/json",
                                                   "Expect: 100-continue",
                                                   "Authorization: Bearer nobody"};
    for (int i = 0; i < 300; ++i) {
        const auto method = pick(methods);
        const auto path = notes + pick(paths);
        // The valid token is sent in each request; an extra header is added after it, so the
        // "nobody" case carries two Authorization lines.
        std::vector<std::string> headers = {auth};
        if (const auto extra = pick(extraHeaders); !extra.empty())
            headers.push_back(extra);
        std::optional<std::string> body;
        if (method != "GET" && method != "HEAD")
            body = randomValue(random, 0).dump();
        SCOPED_TRACE(std::to_string(i) + ": " + method + " " + path.substr(0, 80) + " "
                     + (headers.size() > 1 ? headers[1].substr(0, 30) : "") + " " + body.value_or("").substr(0, 200));
        const auto reply = sendRaw(service(), rawRequest(method, path, headers, body));
        // Status 0 is what parseReply leaves when no complete reply head arrived, whether the
        // connection failed, closed or timed out.
        ASSERT_NE(reply.status, 0) << "no answer";
        EXPECT_FALSE(reply.header("x-request-id").empty());
        // These replies carry no body, so there is no document to check.
        if (method == "HEAD" || reply.status == 204)
            continue;
        const auto document = reply.document();
        if (reply.status >= 400) {
            ASSERT_TRUE(document.is_object() && document.contains("error")) << reply.status << " " << reply.body;
            EXPECT_TRUE(document.at("error").at("code").is_string());
        } else if (!reply.body.empty()) {
            EXPECT_TRUE(holdsOnlySignedIntegers(document)) << reply.body.substr(0, 300);
        }
    }
    // The random PATCH bodies may have changed this note, but its topics must still be strings. A
    // value that is not a list is swapped for an empty one, and the loop then checks nothing.
    const auto note = sendRaw(service(), rawRequest("GET", notes + "/artifacts/note-q3", {auth})).document();
    for (const auto &topic : note.at("data").at("topics").is_array() ? note.at("data").at("topics") : json::array())
        EXPECT_TRUE(topic.is_string()) << topic;
}

} // namespace
