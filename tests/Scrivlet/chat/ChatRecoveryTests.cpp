#include "ChatHarness.h"
#include "WebEngineTestSupport.h"
#include "support/WaitFor.h"

#include <Scrivlet/web/MarkdownWebView.h>

#include <QFile>
#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Status = Message::Status;

bool showsFallbackPage(ChatHarness &harness, const QString &message)
{
    return waitFor([&] {
        const QString text = harness.evaluate(u"document.body ? document.body.textContent : ''"_s).toString();
        return text.contains(u"Markdown renderer unavailable."_s) && text.contains(message);
    });
}

} // namespace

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
        ASSERT_TRUE(harness.waitForEvents(ChatKind::ready, death + 1));
    }
    harness.events().clear();
    ASSERT_TRUE(harness.killRenderProcess());
    ASSERT_TRUE(harness.waitForEvents(ChatKind::error));
    const QString message = u"The web content process was terminated repeatedly; the chat renderer has stopped."_s;
    EXPECT_EQ(harness.descriptions(), QStringList(u"error webContentProcessTerminated: "_s + message));
    EXPECT_TRUE(showsFallbackPage(harness, message));
    EXPECT_FALSE(harness.controller().isRendererReady());
}

TEST(ChatRecoveryTests, aMissingPageShowsTheFallbackPageWithItsReason)
{
    QTemporaryDir empty;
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
    harness.evaluate(uR"(['100', '120', '140'].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: Number(h) }); }); true)"_s);
    ASSERT_TRUE(harness.waitForEvents(ChatKind::heightChanged, 2));
    EXPECT_EQ(harness.descriptions(), QStringList({u"heightChanged 100"_s, u"heightChanged 140"_s}));

    // A held-back height that comes back to the one the host has is
    // dropped: it would otherwise arrive later and undo the return.
    harness.events().clear();
    settle(250);
    harness.evaluate(uR"([200, 220, 200].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: h }); }); true)"_s);
    ASSERT_TRUE(harness.sync());
    settle(400);
    EXPECT_EQ(harness.descriptions(), QStringList(u"heightChanged 200"_s));

    // Once nothing streams, every change passes at once.
    harness.controller().finishMessage(u"s"_s);
    harness.events().clear();
    harness.evaluate(uR"([150, 150.3, 150.6].forEach(function (h) {
  window.webkit.messageHandlers.contentHeightChanged.postMessage({ height: h }); }); true)"_s);
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(harness.descriptions(), QStringList({u"heightChanged 150"_s, u"heightChanged 150.6"_s}));

    harness.events().clear();
    harness.evaluate(u"location.href = 'https://example.com/away'; true"_s);
    ASSERT_TRUE(waitFor([&] { return !harness.events().empty(); }));
    EXPECT_EQ(harness.descriptions(), QStringList(u"action - linkBlocked https://example.com/away|https"_s));
    EXPECT_TRUE(harness.controller().isRendererReady());
}
