/*
 * Runs a MarkdownRenderViewController against a small test page that records the calls it gets,
 * and compares both directions: commands going into the page and events coming out. A typical test
 * builds a RenderHarness, gives commands, waits for an event, calls sync() so that messages still
 * on their way have landed, then reads the event log and the recorded calls. Two pieces of
 * controller state run through the tests: the queue of commands waiting for a ready page, and the
 * content buffer that outlives reloads and dead render processes. Tests that pass
 * recordingPage(false) post pageReady themselves, to choose the moment the page becomes ready.
 */
#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"
#include "support/WaitFor.h"

#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Controller = MarkdownRenderViewController;

// Text that does not parse as an array gives an empty array, so a typo in an expected value
// compares as "[]" and not as a parse error.
QJsonArray json(const char *text) { return QJsonDocument::fromJson(text).array(); }

// Both sides of a comparison go through the same compact form, so spacing in the expected literals
// does not matter and a failure prints readable calls.
QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Polls, because the fallback page replaces the current one asynchronously. While the pages change
// there may be no body yet, hence the guard in the script. Heading and message must both be found
// in the same reading.
bool showsFallbackPage(RenderHarness &harness, const QString &message)
{
    return waitFor([&] {
        const QString text = harness.evaluate(u"document.body ? document.body.textContent : ''"_s).toString();
        return text.contains(u"Markdown renderer unavailable."_s) && text.contains(message);
    });
}

} // namespace

TEST(RenderControllerTests, commandsGivenBeforeReadyReachThePageInOrderAfterTheReadyEvent)
{
    RenderHarness harness(testOptions(), recordingPage());
    Controller &controller = harness.controller();
    controller.render(u"A"_s);
    controller.appendChunk(u"B"_s, false);
    controller.appendChunk(u"C"_s, true);
    // Nothing has been waited for since the commands were given, so all three are still queued.
    // The buffer is already "ABC": it follows the command, not its arrival in the page.
    EXPECT_EQ(controller.pendingCommandCount(), 3);
    EXPECT_EQ(controller.contentBuffer(), u"ABC"_s);
    EXPECT_TRUE(harness.log().events().empty());

    ASSERT_TRUE(harness.waitForEvents(Kind::rendered));
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(harness.log().descriptions(), QStringList({u"ready"_s, u"rendered 100"_s}));
    EXPECT_EQ(jsonText(harness.calls()),
              jsonText(json(R"([["renderMarkdown","A"],["appendMarkdownChunk","B",{"isLast":false}],)"
                            R"(["appendMarkdownChunk","C",{"isLast":true}]])")));
    EXPECT_EQ(controller.pendingCommandCount(), 0);
    EXPECT_FALSE(controller.isStreaming());
    EXPECT_TRUE(controller.isRendererReady());
}

// Commands given from inside the handler of the ready event must go behind those already waiting.
// Sent straight away they would overtake "initial" and "older", and the page would end up showing
// old text.
TEST(RenderControllerTests, commandsGivenWhileTheQueueIsReplayedJoinItsEnd)
{
    RenderHarness harness(testOptions(), recordingPage(), u"initial"_s);
    Controller &controller = harness.controller();
    controller.render(u"older"_s);
    // Setting a handler replaces the one that fills the harness's log, so this one passes each
    // event on to the log first; without that, waitForEvents() below would see nothing.
    controller.setOnEvent([&, log = harness.log().handler()](const MarkdownRenderEvent &event) {
        log(event);
        if (event.kind() == Kind::ready) {
            controller.render(u"newer"_s);
            controller.appendChunk(u" still"_s, false);
        }
    });
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(jsonText(harness.calls()),
              jsonText(json(R"([["renderMarkdown","initial"],["renderMarkdown","older"],)"
                            R"(["renderMarkdown","newer"],["appendMarkdownChunk"," still",{"isLast":false}]])")));
    // render() replaces the text, so "older" is gone although the page was still sent it. The last
    // chunk was not marked as last, so the stream stays open.
    EXPECT_EQ(controller.contentBuffer(), u"newer still"_s);
    EXPECT_TRUE(controller.isStreaming());
}

TEST(RenderControllerTests, eachCommandSetsTheTextAndTheStreamingStateAndCallsThePage)
{
    RenderHarness harness(testOptions(), recordingPage());
    Controller &controller = harness.controller();
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    controller.render(u"start"_s);
    struct Case {
        const char *name;
        std::function<void()> command;
        QString buffer;
        bool streaming;
        const char *call;
    };
    // The rows run in order on one controller and each starts from the state the one before left:
    // the chunk extends "so far", and finishStreaming sends an empty last chunk that leaves the
    // text as it was. startStreaming and clear make the same page call and differ only in the
    // streaming state.
    const Case cases[] = {
        {"startStreaming", [&] { controller.startStreaming(); }, u""_s, true, R"(["clearContent"])"},
        {"renderStream", [&] { controller.renderStream(u"so far"_s); }, u"so far"_s, true,
         R"(["renderMarkdownStream","so far"])"},
        {"appendChunk", [&] { controller.appendChunk(u" and \"more\"\n"_s, false); }, u"so far and \"more\"\n"_s, true,
         R"(["appendMarkdownChunk"," and \"more\"\n",{"isLast":false}])"},
        {"finishStreaming", [&] { controller.finishStreaming(); }, u"so far and \"more\"\n"_s, false,
         R"(["appendMarkdownChunk","",{"isLast":true}])"},
        {"renderStream again", [&] { controller.renderStream(u"x"_s); }, u"x"_s, true,
         R"(["renderMarkdownStream","x"])"},
        {"clear", [&] { controller.clear(); }, u""_s, false, R"(["clearContent"])"},
    };
    QJsonArray expected = json(R"([["renderMarkdown","start"]])");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.command();
        EXPECT_EQ(controller.contentBuffer(), c.buffer);
        EXPECT_EQ(controller.isStreaming(), c.streaming);
        // A row holds one bare call; wrapped in brackets, ["clearContent"] becomes
        // [["clearContent"]], whose first element is the call to append.
        expected.append(QJsonDocument::fromJson(QByteArray("[") + c.call + "]").array().first());
    }
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(jsonText(harness.calls()), jsonText(expected));
}

// A reload empties the queue but leaves the content buffer alone, so the two disagree afterwards:
// the page gets no call while the buffer still reads "dropped".
TEST(RenderControllerTests, reloadDropsWaitingCommandsAndAnyPostMakesThePageReady)
{
    RenderHarness harness(testOptions(), recordingPage(false));
    Controller &controller = harness.controller();
    ASSERT_TRUE(waitForLoad(harness.page()));
    controller.render(u"dropped"_s);
    EXPECT_EQ(controller.pendingCommandCount(), 1);

    controller.reload();
    EXPECT_EQ(controller.pendingCommandCount(), 0);
    ASSERT_TRUE(waitForLoad(harness.page()));
    // The body is a plain number where other tests post an object: the arrival of the message
    // makes the page ready, whatever it carries.
    harness.evaluate(u"window.webkit.messageHandlers.pageReady.postMessage(5); true"_s);
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(jsonText(harness.calls()), u"[]"_s);
    EXPECT_EQ(controller.contentBuffer(), u"dropped"_s);
}

// Each load of the page is configured with its own number, and messages bearing an earlier number
// are ignored. Otherwise a ready message from the old document would release the queue into a new
// one that is not listening yet.
TEST(RenderControllerTests, aLateMessageOfTheDocumentBeforeAReloadIsDropped)
{
    RenderHarness harness(testOptions(), recordingPage(false));
    Controller &controller = harness.controller();
    ASSERT_TRUE(waitForLoad(harness.page()));
    const auto load = [&] { return harness.evaluate(u"window.MarkdownWebViewConfig.load"_s).toDouble(); };
    const double before = load();
    controller.reload();
    ASSERT_TRUE(waitForLoad(harness.page()));
    const double current = load();
    // With equal numbers the two posts below could not be told apart and the test would prove
    // nothing.
    ASSERT_NE(current, before);

    // What the previous document still had on its way: it was configured
    // with the earlier load.
    const auto postAs = [&](double generation) {
        // The number is changed only around the two posts and then put back, so that whatever the
        // page sends afterwards goes out under its own load again.
        harness.evaluate(u"var config = window.MarkdownWebViewConfig, load = config.load; config.load = %1;"
                         u" window.webkit.messageHandlers.pageReady.postMessage({});"
                         u" window.webkit.messageHandlers.renderComplete.postMessage({ height: 5 });"
                         u" config.load = load; true"_s.arg(generation));
    };
    postAs(before);
    ASSERT_TRUE(harness.sync());
    EXPECT_FALSE(controller.isRendererReady());
    EXPECT_TRUE(harness.log().events().empty());

    // The same two messages under the current number get through, which shows that the number
    // alone made the difference, not the form of the messages.
    postAs(current);
    ASSERT_TRUE(harness.waitForEvents(Kind::rendered));
    EXPECT_EQ(harness.log().descriptions(), QStringList({u"ready"_s, u"rendered 5"_s}));
}

// render() has no result to report a failure through; an exception thrown inside the page comes
// back later as an error event that carries the page's own message.
TEST(RenderControllerTests, aCallThatThrowsInThePageIsARenderFailure)
{
    RenderHarness harness(testOptions(), recordingPage());
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    harness.controller().render(u"throw"_s);
    ASSERT_TRUE(harness.waitForEvents(Kind::error));
    EXPECT_EQ(describe(*harness.log().last(Kind::error)),
              u"error renderFailed: A JavaScript exception occurred: the test page refused [Scrivlet.JavaScript:4]"_s);
}

// The size goes out with one decimal: 17.25 lies exactly between 17.2 and 17.3 and is sent as
// "17.3px". With the option set, the same steps give two calls, without it one.
TEST(RenderControllerTests, theFontSizeIsSentOnReadyWhenTheOptionsAskAndWheneverTheHostDoes)
{
    for (const bool respects : {true, false}) {
        SCOPED_TRACE(respects ? "respects dynamic type" : "does not");
        MarkdownRenderOptions options = testOptions();
        options.baseFontSize = 17.25;
        options.respectsDynamicType = respects;
        RenderHarness harness(options, recordingPage());
        ASSERT_TRUE(harness.waitForEvents(Kind::ready));
        harness.controller().contentSizeCategoryDidChange();
        ASSERT_TRUE(harness.sync());
        EXPECT_EQ(jsonText(harness.calls()),
                  respects ? uR"([["setFontSize","17.3px"],["setFontSize","17.3px"]])"_s
                           : uR"([["setFontSize","17.3px"]])"_s);
    }
}

TEST(RenderControllerTests, contentHeightAsksThePage)
{
    RenderHarness harness(testOptions(), recordingPage());
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    // Empty until the callback has run, so that an answer of 0 would not be mistaken for no
    // answer.
    std::optional<double> height;
    harness.controller().contentHeight([&](double value) { height = value; });
    ASSERT_TRUE(waitFor([&] { return height.has_value(); }));
    EXPECT_EQ(*height, 321);
}

// The inner scope destroys the harness, and the controller with it, while the question is still
// open. The flag lives outside that scope, so a callback run during the destruction would still
// write to a valid variable and be noticed.
TEST(RenderControllerTests, aHeightAskedForJustBeforeTheControllerGoesIsNeverAnswered)
{
    bool answered = false;
    {
        RenderHarness harness(testOptions(), recordingPage());
        ASSERT_TRUE(harness.waitForEvents(Kind::ready));
        harness.controller().contentHeight([&](double) { answered = true; });
    }
    EXPECT_FALSE(answered);
}

TEST(RenderControllerTests, aPackageThatCannotBeOpenedShowsTheFallbackPageAndCommandsKeepWaiting)
{
    const auto flipped = [](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Flipping one bit always gives a different byte and keeps the file's length, so only the
        // contents are damaged.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
        // readAll() left the position at the end; without going back, the write would append a
        // second copy instead of replacing the bytes.
        file.seek(0);
        file.write(bytes);
    };
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> damage;
        const char16_t *expected;
    };
    const QString page = MarkdownRenderPackages::renderPackageName();
    // Each kind of damage has its own error code. The last row is written like a good package and
    // differs in its contents only, so it gets past decryption and fails on the text.
    const Case cases[] = {
        {"missing", [&](const QString &folder) { QFile::remove(folder + u"/"_s + page + u".dat"_s); },
         u"resourceMissing: MarkdownRenderPackage.dat was not found in the SDK bundle."},
        {"another key", [&](const QString &folder) { writePackage(folder, page, recordingPage(), otherKey()); },
         u"resourceKeyInvalid: The embedded render package key is invalid."},
        {"one flipped byte", [&](const QString &folder) { flipped(folder + u"/"_s + page + u".dat"_s); },
         u"resourceDecryptionFailed: Failed to decrypt MarkdownRenderPackage.dat."},
        {"not UTF-8", [&](const QString &folder) { writePackage(folder, page, "<p>\xff\xfe</p>"); },
         u"resourceInvalid: MarkdownRenderPackage.dat is not a valid scrivlet package."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // A good package is written first, so the damage is the only thing wrong. It is done
        // before the controller exists, which therefore never sees the intact file.
        MarkdownRenderPackages packages = packagesWithPage(folder, recordingPage());
        c.damage(folder.path());
        EventLog log;
        Controller controller(testOptions(), u"waits"_s, packages);
        controller.setOnEvent(log.handler());
        controller.show();
        ASSERT_TRUE(waitFor([&] { return log.count(Kind::error) > 0; }));
        EXPECT_EQ(log.descriptions(), QStringList(u"error "_s + QString::fromUtf16(c.expected)));

        QWebEnginePage &webPage = *controller.webView()->page();
        const QString message = log.errors().front().message();
        ASSERT_TRUE(waitFor([&] {
            return evaluate(webPage, u"document.body ? document.body.textContent : ''"_s)
                .toString()
                .contains(u"Markdown renderer unavailable."_s);
        }));
        EXPECT_TRUE(evaluate(webPage, u"document.body.textContent"_s).toString().contains(message));
        // The fallback page has no channel: a post there goes nowhere.
        evaluate(webPage, u"window.webkit.messageHandlers.pageReady.postMessage({}); typeof qt"_s);
        controller.render(u"later"_s);
        // That something does not happen cannot be waited for, so a fixed time is allowed in which
        // a wrong ready event could still show up.
        settle(300);
        EXPECT_EQ(log.count(Kind::ready), 0);
        EXPECT_FALSE(controller.isRendererReady());
        // The text given at construction and "later" are both still queued: a failed page neither
        // runs nor discards commands.
        EXPECT_EQ(controller.pendingCommandCount(), 2);
    }
}

TEST(RenderControllerTests, afterTheRenderProcessDiesThePageIsReloadedWithTheLastText)
{
    struct Case {
        const char *name;
        std::function<void(Controller &)> command;
        const char *restored;
    };
    // What comes back is the content buffer in a single render, not a replay of the commands: "A"
    // and the chunk "B" return as "AB", and a cleared buffer needs no call at all.
    const Case cases[] = {
        {"a stream", [](Controller &c) { c.renderStream(u"streamed"_s); }, R"([["renderMarkdown","streamed"]])"},
        {"a render and chunks",
         [](Controller &c) {
             c.render(u"A"_s);
             c.appendChunk(u"B"_s, false);
         },
         R"([["renderMarkdown","AB"]])"},
        {"a cleared page",
         [](Controller &c) {
             c.render(u"A"_s);
             c.clear();
         },
         "[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderHarness harness(testOptions(), recordingPage());
        Controller &controller = harness.controller();
        ASSERT_TRUE(harness.waitForEvents(Kind::ready));
        c.command(controller);
        ASSERT_TRUE(harness.sync());
        // Without this the ready event of the first load would satisfy the wait below before the
        // page had recovered, and the error would not be the first event in the log.
        harness.log().clear();

        // The spy has to be connected before the process is killed, or it would miss the signal.
        QSignalSpy terminated(&harness.page(), &QWebEnginePage::renderProcessTerminated);
        ASSERT_TRUE(harness.killRenderProcess());
        ASSERT_TRUE(harness.waitForEvents(Kind::ready));
        ASSERT_TRUE(harness.sync());
        EXPECT_EQ(terminated.size(), 1);
        const QStringList events = harness.log().descriptions();
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.front(),
                  u"error webContentProcessTerminated: The web content process was terminated; the "
                  "renderer is reloading and will restore the last content."_s);
        EXPECT_EQ(jsonText(harness.calls()), jsonText(json(c.restored)));
        // A restored stream arrives as finished text, so the state no longer counts as streaming,
        // even where renderStream() was the last command.
        EXPECT_FALSE(controller.isStreaming());
    }
}

TEST(RenderControllerTests, aRenderProcessThatKeepsDyingIsReplacedAFewTimesThenTheFallbackPageShows)
{
    RenderHarness harness(testOptions(), recordingPage(), u"doomed"_s);
    Controller &controller = harness.controller();
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    for (int death = 1; death <= Controller::maximumRecoveries; ++death) {
        SCOPED_TRACE(death);
        ASSERT_TRUE(harness.killRenderProcess());
        // The ready event of the first load is still in the log, so the first death needs two in
        // all, the second three, and so on.
        ASSERT_TRUE(harness.waitForEvents(Kind::ready, death + 1));
        ASSERT_TRUE(harness.sync());
        EXPECT_EQ(jsonText(harness.calls()), uR"([["renderMarkdown","doomed"]])"_s);
    }
    harness.log().clear();
    // One death more than the controller recovers from: this time there is an error and the
    // fallback page, and no new ready event.
    ASSERT_TRUE(harness.killRenderProcess());
    ASSERT_TRUE(harness.waitForEvents(Kind::error));
    const QString message = u"The web content process was terminated repeatedly; the renderer has stopped. Reload to "
                            "try again."_s;
    EXPECT_EQ(harness.log().descriptions(), QStringList(u"error webContentProcessTerminated: "_s + message));
    EXPECT_TRUE(showsFallbackPage(harness, message));
    EXPECT_FALSE(controller.isRendererReady());
    // The text was queued once more for a page that never became ready. The reload below drops it,
    // which is why the new page records no call.
    EXPECT_EQ(controller.pendingCommandCount(), 1);

    controller.reload();
    ASSERT_TRUE(harness.waitForEvents(Kind::ready));
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(jsonText(harness.calls()), u"[]"_s);
}

// The limiter holds back a height equal to the last one. It has to take note of heights even while
// nobody listens: 640 arrives unheard, so the second 640 is held back and only 700 is reported.
TEST(RenderControllerTests, withoutAHandlerEventsAreDroppedAndTheQueueAndTheLimiterGoOn)
{
    RenderHarness harness(testOptions(), recordingPage(false));
    Controller &controller = harness.controller();
    controller.setOnEvent({});
    // A command whose page call reports nothing back, so that every message
    // of the quiet phase arrives before the page says it is ready.
    controller.clear();
    ASSERT_TRUE(waitForLoad(harness.page()));
    // Posts arrive in order: once the page is ready, the height has arrived.
    harness.evaluate(uR"(window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: 640 });
window.webkit.messageHandlers.pageReady.postMessage({}); true)"_s);
    ASSERT_TRUE(waitFor([&] { return controller.isRendererReady(); }));

    controller.setOnEvent(harness.log().handler());
    harness.evaluate(uR"(window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: 640 });
window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: 700 }); true)"_s);
    ASSERT_TRUE(harness.sync());
    // The ready event of the quiet phase is missing as well: dropped events are not delivered
    // later when a handler is set.
    EXPECT_EQ(harness.log().descriptions(), QStringList(u"heightChanged 700"_s));
    EXPECT_EQ(jsonText(harness.calls()), uR"([["clearContent"]])"_s);
}

TEST(RenderControllerTests, theWebViewFollowsTheOptions)
{
    struct Case {
        const char *name;
        bool scrolls;
        QColor background;
        QColor expected;
    };
    // A fully transparent background is not passed on as it is: with alpha 0 the page is expected
    // to be plain white, whatever the other components say.
    const Case cases[] = {
        {"opaque", true, QColor(10, 20, 30), QColor(10, 20, 30)},
        {"invisible", false, QColor(10, 20, 30, 0), QColor(Qt::white)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownRenderOptions options = testOptions();
        options.isScrollEnabled = c.scrolls;
        options.backgroundColor = MarkdownColor(c.background);
        QTemporaryDir folder;
        std::unique_ptr<MarkdownWebView> view(
            Controller::makeWebView(options, packagesWithPage(folder, recordingPage()), nullptr));
        EXPECT_EQ(view->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(view->page()->backgroundColor(), c.expected);
    }
}
