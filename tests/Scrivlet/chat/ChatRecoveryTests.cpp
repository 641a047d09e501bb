/*
 * Tests how the chat controller brings a conversation back after its page dies, reloads or cannot
 * be loaded. Random sessions on the standard page compare the transcript in the DOM with the
 * controller's own list of messages, the mirror. The scripted tests mostly use the recording page,
 * where the exact calls sent to a new page can be read, and follow repeated deaths up to the
 * fallback page. The last test covers how height reports are held back during streaming and how a
 * navigation is refused.
 */
#include "ChatHarness.h"
#include "WebEngineTestSupport.h"
#include "support/WaitFor.h"

#include <Scrivlet/web/MarkdownWebView.h>

#include <QFile>
#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <utility>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Status = Message::Status;

// Polls, because the error event can arrive before the fallback page has loaded. The script allows
// for a document without a body, which can be met during that load.
bool showsFallbackPage(ChatHarness &harness, const QString &message)
{
    return waitFor([&] {
        const QString text = harness.evaluate(u"document.body ? document.body.textContent : ''"_s).toString();
        return text.contains(u"Markdown renderer unavailable."_s) && text.contains(message);
    });
}

// Trims and collapses white space like the replace and trim in the page script below, so both
// transcripts can be compared as plain strings.
QString squashed(const QString &text) { return text.simplified(); }

// Each message as "id | role | status | answer | reasoning", the texts with
// their white space squashed, as the page shows them and as the mirror
// holds them.
QStringList shownTranscript(ChatHarness &harness)
{
    // Takes only direct children of the transcript, in page order. A hidden reasoning block counts
    // as empty text, which is what the mirror gives for a message without reasoning.
    return harness
        .evaluate(uR"((function () {
  var text = function (el) { return el ? el.textContent.replace(/\s+/g, ' ').trim() : ''; };
  return Array.from(document.querySelectorAll('.md-chat-transcript > [data-message-id]')).map(function (el) {
    var reasoning = el.querySelector('.md-chat-reasoning');
    return [el.dataset.messageId, el.dataset.kyvRole, el.dataset.kyvStatus, text(el.querySelector('.md-chat-answer')),
      reasoning && !reasoning.hidden ? text(reasoning.querySelector('.md-chat-reasoning-body')) : ''].join(' | ');
  });
})())"_s)
        .toStringList();
}

QStringList mirroredTranscript(const MarkdownChatRenderViewController &controller)
{
    // Fields, order and separator must stay the same as in shownTranscript, since the two lists
    // are compared line by line.
    QStringList lines;
    for (const Message &m : controller.messages())
        lines.append(QStringList({m.id, m.role.rawValue(), m.status.rawValue(), squashed(m.markdown),
                                  squashed(m.reasoning)})
                         .join(u" | "_s));
    return lines;
}

// Commands at random, with render-process kills, page reloads (before the
// page is ready as well) and pauses among them; from time to time, and at
// the end, the page must come to show exactly the mirror.
void runRandomSession(unsigned seed, int steps)
{
    // Adds the seed to each failure message, which tells the sessions of one test apart.
    SCOPED_TRACE(seed);
    // The standard fixes the numbers of mt19937 but not how the distribution maps them, nor the
    // order in which function arguments are evaluated. A seed therefore stands for the same moves
    // only with the same compiler and library.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    ChatHarness harness;
    MarkdownChatRenderViewController &controller = harness.controller();
    int words = 0;
    // Gives one to three words, as below(3) is 0 to 2 and the loop includes 0. The running number
    // makes each word unique, so a lost, doubled or misplaced chunk shows. The words hold no
    // Markdown, so the page shows them as written, and the space at the end keeps the next chunk's
    // words apart.
    const auto text = [&] {
        QStringList parts;
        for (int i = below(3); i >= 0; --i)
            parts.append(u"w%1"_s.arg(++words));
        return parts.join(u' ') + u' ';
    };
    // With just five ids, commands often meet a message that exists, but also ids that are absent
    // or already taken.
    const auto id = [&] { return u"m%1"_s.arg(below(5)); };
    const auto message = [&] {
        static const Message::Role roles[] = {Message::Role::user, Message::Role::assistant, Message::Role::system};
        static const Status statuses[] = {Status::pending, Status::streaming, Status::completed, Status::failed,
                                          Status::cancelled};
        return Message(id(), roles[below(3)], text(), below(3) == 0 ? text() : QString(), statuses[below(5)]);
    };
    QStringList log;
    const auto converges = [&] {
        // isRendererReady comes first, so the page is not asked while it is known to be down. Both
        // transcripts are read again at each try, as the page may still be catching up.
        const bool settled = waitFor(
            [&] { return controller.isRendererReady() && shownTranscript(harness) == mirroredTranscript(controller); },
            10000);
        // The text after << is built only on failure. It reads both transcripts once more, so they
        // can be newer than the ones last compared.
        EXPECT_TRUE(settled) << log.join(u", "_s).toStdString() << "\nshown:\n"
                             << shownTranscript(harness).join(u'\n').toStdString() << "\nmirror:\n"
                             << mirroredTranscript(controller).join(u'\n').toStdString();
        return settled;
    };
    int kills = 0;
    bool failed = false;
    const auto append = [&] { controller.appendMessage(message()); };
    // One chunk in four is marked as the last of its message, whatever state that message is in.
    const auto chunk = [&] { controller.appendChunk(text(), id(), below(4) == 0); };
    // Drawn from with equal chances; appends and chunks come twice as often.
    const std::pair<QString, std::function<void()>> moves[] = {
        {u"append"_s, append},
        {u"append"_s, append},
        {u"update"_s, [&] { controller.updateMessage(message()); }},
        {u"chunk"_s, chunk},
        {u"chunk"_s, chunk},
        {u"reasoning"_s, [&] { controller.appendReasoningChunk(text(), id(), below(4) == 0); }},
        {u"finish"_s, [&] { controller.finishMessage(id()); }},
        {u"finishReasoning"_s, [&] { controller.finishReasoning(id()); }},
        {u"remove"_s, [&] { controller.removeMessage(id()); }},
        {u"set"_s,
         [&] {
             // Zero to three messages: an empty list clears the conversation, and two messages may
             // share an id.
             QList<Message> list;
             for (int i = below(4); i > 0; --i)
                 list.append(message());
             controller.setMessages(list);
         }},
        // At most twice, so the recoveries stay within their budget.
        {u"kill"_s, [&] { kills += kills < 2 && harness.killRenderProcess() ? 1 : 0; }},
        {u"reload"_s,
         [&] {
             // Often while the page loads, when a reload is let through.
             if (below(2) == 0)
                 waitFor([&] { return !controller.isRendererReady(); }, 500);
             // A delay of 0 to 79 ms makes the reload hit different moments of a load.
             settle(below(80));
             harness.page().triggerAction(QWebEnginePage::Reload);
         }},
        {u"pause"_s, [&] { settle(below(150)); }},
        {u"check"_s, [&] { failed = !converges(); }},
    };
    // Stops at the first failed check, so the log printed there ends with the move that led to it.
    for (int step = 0; step < steps && !failed; ++step) {
        // The range comes from the table itself, so a new row needs no change here, but it shifts
        // what each seed draws. The seeds chosen below would then need another look.
        const auto &[name, move] = moves[below(int(std::size(moves)))];
        log.append(name);
        move();
    }
    // converges has already reported the failure; checking again would wait another ten seconds
    // and report it twice.
    if (failed)
        return;
    if (!converges())
        return;
    // Kills may raise errors, and only of this kind. An error with another reason means that a
    // reload or a command was taken for a failure.
    for (const auto &event : harness.events()) {
        if (const auto *error = event.as<MarkdownChatRenderEvent::Error>()) {
            EXPECT_EQ(error->error.reason(), MarkdownRenderError::Reason::webContentProcessTerminated)
                << error->error.description().toStdString();
        }
    }
}

} // namespace

// A failed session only ends itself, so the loop still runs the remaining seeds.
TEST(ChatRecoveryTests, afterKillsAndReloadsAmongRandomCommandsThePageShowsTheMirror)
{
    // Seeds whose sessions reload the page while it loads, before and
    // after a kill.
    for (const unsigned seed : {2u, 6u, 11u, 22u, 25u})
        runRandomSession(seed, 40);
}

// The "+" is buffered at the time of death and must come back inside the restored conversation, as
// "B+". The "!" is given after the death and must follow as a call of its own.
TEST(ChatRecoveryTests, aDeadPageGetsTheConversationFirstAndTheCommandsGivenMeanwhileAfter)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage(),
                        {Message(u"a"_s, Message::Role::user, u"A"_s, Status::completed),
                         Message(u"b"_s, Message::Role::assistant, u"B"_s, Status::streaming),
                         Message(u"c"_s, Message::Role::assistant, u"C"_s, Status::completed)});
    MarkdownChatRenderViewController &controller = harness.controller();
    controller.setFlushScheduler([](double) {});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    // Buffered when the process dies: the conversation handed to the next
    // page holds it already, so it is never sent as well.
    controller.appendChunk(u"+"_s, u"b"_s, false);
    ASSERT_TRUE(harness.killRenderProcess());
    ASSERT_TRUE(waitFor([&] { return !controller.isRendererReady(); }));
    controller.appendChunk(u"!"_s, u"b"_s, true);
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready, 2));
    controller.runScheduledFlush();
    ASSERT_TRUE(harness.sync());
    // window.calls belongs to the page, so the new page's record starts empty and shows exactly
    // what it was sent: the conversation, then the waiting chunk. A third call would mean that "+"
    // was sent twice.
    const QJsonArray calls = harness.calls();
    ASSERT_EQ(calls.size(), 2);
    const QJsonArray restored = calls[0].toArray();
    EXPECT_EQ(restored[0].toString(), u"setMessages"_s);
    ASSERT_EQ(restored[1].toArray().size(), 3);
    EXPECT_EQ(restored[1].toArray()[1].toObject().value(u"markdown"_s).toString(), u"B+"_s);
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(calls[1].toArray()).toJson(QJsonDocument::Compact)),
              uR"(["appendChunk","b","!",{"isLast":true}])"_s);
    EXPECT_TRUE(harness.descriptions().contains(
        u"error webContentProcessTerminated: The web content process was terminated; the chat renderer is "
        u"reloading and will restore the conversation."_s));
}

TEST(ChatRecoveryTests, aPageThatKeepsDyingIsReplacedThreeTimesThenTheFallbackPageShows)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage(),
                        {Message(u"a"_s, Message::Role::user, u"A"_s, Status::completed)});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    for (int death = 1; death <= MarkdownRecoveryBudget::maximumRecoveries; ++death) {
        SCOPED_TRACE(death);
        ASSERT_TRUE(harness.killRenderProcess());
        // The ready event from the start counts too, so after death 1 there are 2, and after death
        // n there are n + 1.
        ASSERT_TRUE(harness.waitForEvents(ChatKind::ready, death + 1));
    }
    // Removes the errors of the deaths that were recovered from, leaving just the final one to
    // compare.
    harness.events().clear();
    ASSERT_TRUE(harness.killRenderProcess());
    ASSERT_TRUE(harness.waitForEvents(ChatKind::error));
    const QString message = u"The web content process was terminated repeatedly; the chat renderer has stopped."_s;
    EXPECT_EQ(harness.descriptions(), QStringList(u"error webContentProcessTerminated: "_s + message));
    EXPECT_TRUE(showsFallbackPage(harness, message));
    // The fallback page has loaded, yet it does not count as a ready renderer.
    EXPECT_FALSE(harness.controller().isRendererReady());
}

TEST(ChatRecoveryTests, aMissingPageShowsTheFallbackPageWithItsReason)
{
    QTemporaryDir empty;
    // Built without the harness, which supplies a page in either of its modes. Here the package
    // folder is empty, so loading has to fail.
    MarkdownChatRenderViewController controller(chatTestOptions(), {},
                                                MarkdownRenderPackages({empty.path()}, testKey()));
    std::vector<QString> errors;
    controller.setOnEvent([&](const MarkdownChatRenderEvent &event) {
        if (const auto *error = event.as<MarkdownChatRenderEvent::Error>())
            errors.push_back(error->error.description());
    });
    controller.show();
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), u"resourceMissing: MarkdownRenderPackage.dat was not found in the SDK bundle."_s);
    // The error has arrived by now, but the fallback page may still be loading, so its text is
    // polled for.
    EXPECT_TRUE(waitFor([&] {
        return ScrivletTest::evaluate(*controller.webView()->page(),
                                      u"document.body ? document.body.textContent : ''"_s)
            .toString()
            .contains(u"Markdown renderer unavailable."_s);
    }));
}

TEST(ChatRecoveryTests, heightsWhileAMessageStreamsArriveOncePerIntervalAndNavigationsAreRefused)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage(),
                        {Message(u"s"_s, Message::Role::assistant, u"..."_s, Status::streaming)});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    harness.events().clear();
    // Three heights within one script run: 100 passes at once, 120 is held back, and 140 takes its
    // place before the interval ends. The host sees 100 and 140.
    harness.evaluate(uR"(['100', '120', '140'].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: Number(h) }); }); true)"_s);
    ASSERT_TRUE(harness.waitForEvents(ChatKind::heightChanged, 2));
    EXPECT_EQ(harness.descriptions(), QStringList({u"heightChanged 100"_s, u"heightChanged 140"_s}));

    // A held-back height that comes back to the one the host has is
    // dropped: it would otherwise arrive later and undo the return.
    harness.events().clear();
    // Lets the interval begun by the last report run out, so that the 200 below passes directly
    // instead of being held back.
    settle(250);
    harness.evaluate(uR"([200, 220, 200].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: h }); }); true)"_s);
    ASSERT_TRUE(harness.sync());
    // sync shows that the three posts have arrived. The pause then gives a held-back 220 time to
    // turn up, had it not been dropped.
    settle(400);
    EXPECT_EQ(harness.descriptions(), QStringList(u"heightChanged 200"_s));

    // Once nothing streams, every change passes at once.
    harness.controller().finishMessage(u"s"_s);
    harness.events().clear();
    // A change is measured from the last height reported, not the last one received. 150.3 is 0.3
    // away from 150 and is left out; 150.6 is 0.6 away and passes, though it is just 0.3 above the
    // value before it.
    harness.evaluate(uR"([150, 150.3, 150.6].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: h }); }); true)"_s);
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(harness.descriptions(), QStringList({u"heightChanged 150"_s, u"heightChanged 150.6"_s}));

    harness.events().clear();
    // The navigation comes from the page as a whole, so the event carries no message id and shows
    // "-". The renderer must still be ready afterwards, as the page was not left.
    harness.evaluate(u"location.href = 'https://example.com/away'; true"_s);
    ASSERT_TRUE(waitFor([&] { return !harness.events().empty(); }));
    EXPECT_EQ(harness.descriptions(), QStringList(u"action - linkBlocked https://example.com/away|https"_s));
    EXPECT_TRUE(harness.controller().isRendererReady());
}
