#include "ChatHarness.h"
#include "support/WaitFor.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Role = Message::Role;
using Status = Message::Status;

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString messageJson(const char *id, const char *markdown, const char *status)
{
    return uR"({"id":"%1","markdown":"%2","reasoning":"","role":"assistant","status":"%3"})"_s.arg(
        QString::fromUtf8(id), QString::fromUtf8(markdown), QString::fromUtf8(status));
}

Message assistant(const char *id, const char *markdown, Status status = Status::completed)
{
    return Message(QString::fromUtf8(id), Role::assistant, QString::fromUtf8(markdown), status);
}

// A controller whose chunk flush runs only when the test says so.
struct ManualFlush {
    explicit ManualFlush(MarkdownChatRenderViewController &controller)
    {
        controller.setFlushScheduler([this](double seconds) { requested.push_back(seconds); });
    }
    std::vector<double> requested;
};

} // namespace

TEST(ChatControllerTests, commandsBeforeReadyWaitAndFollowTheInitialMessagesInOrder)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage(),
                        {assistant("a", "A"), assistant("b", "B"), assistant("c", "C")});
    MarkdownChatRenderViewController &controller = harness.controller();
    // Never merged while waiting: ten chunks stay ten calls.
    for (int i = 0; i < 10; ++i)
        controller.appendChunk(QString::number(i), u"c"_s, false);
    controller.scrollToMessage(u"a"_s, 12, false);
    EXPECT_EQ(controller.pendingCommandCount(), 12);
    EXPECT_TRUE(harness.events().empty());

    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    ASSERT_TRUE(harness.sync());
    const QJsonArray calls = harness.calls();
    ASSERT_EQ(calls.size(), 12);
    EXPECT_EQ(jsonText(calls[0].toArray()),
              u"[\"setMessages\",["_s + messageJson("a", "A", "completed") + u","_s + messageJson("b", "B", "completed")
                  + u","_s + messageJson("c", "C", "completed") + u"]]"_s);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(jsonText(calls[1 + i].toArray()), uR"(["appendChunk","c","%1",{"isLast":false}])"_s.arg(i));
    EXPECT_EQ(jsonText(calls[11].toArray()), uR"(["scrollToMessage","a",{"animated":false,"offset":12}])"_s);
    EXPECT_EQ(controller.messages().last().markdown, u"C0123456789"_s);
    EXPECT_EQ(controller.messages().last().status, Status::streaming);
    EXPECT_EQ(harness.descriptions().first(), u"ready"_s);
}

TEST(ChatControllerTests, commandsFromTheReadyHandlerJoinTheEndOfTheQueue)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage(), {assistant("a", "A")});
    MarkdownChatRenderViewController &controller = harness.controller();
    controller.appendChunk(u"+"_s, u"a"_s, false);
    controller.setOnEvent([&](const MarkdownChatRenderEvent &event) {
        harness.events().push_back(event);
        if (event.kind() == ChatKind::ready) {
            controller.appendChunk(u"x"_s, u"a"_s, false);
            controller.appendChunk(u"y"_s, u"a"_s, false);
            controller.clear();
        }
    });
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    ASSERT_TRUE(harness.sync());
    EXPECT_EQ(jsonText(harness.calls()),
              u"[[\"setMessages\",["_s + messageJson("a", "A", "completed")
                  + uR"(]],["appendChunk","a","+",{"isLast":false}],["appendChunk","a","x",{"isLast":false}],)"_s
                  + uR"(["appendChunk","a","y",{"isLast":false}],["clearMessages"]])"_s);
    EXPECT_TRUE(controller.messages().isEmpty());
}

TEST(ChatControllerTests, chunksOfOneMessageAreMergedUntilTheFlushAndFinalOnesGoAtOnce)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage());
    MarkdownChatRenderViewController &controller = harness.controller();
    ManualFlush flush(controller);
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));

    const auto callsNow = [&] {
        EXPECT_TRUE(harness.sync());
        return jsonText(harness.calls());
    };
    controller.appendChunk(u"a"_s, u"m1"_s, false);
    controller.appendChunk(u"b"_s, u"m1"_s, false);
    controller.appendChunk(u"c"_s, u"m1"_s, false);
    EXPECT_EQ(flush.requested, std::vector<double>{1.0 / 30});
    EXPECT_EQ(callsNow(), u"[]"_s);
    controller.runScheduledFlush();
    EXPECT_EQ(callsNow(), uR"([["appendChunk","m1","abc",{"isLast":false}]])"_s);

    // A final chunk goes at once with what waited before it; the flush
    // asked for meanwhile then finds nothing.
    harness.evaluate(u"window.calls = []; true"_s);
    controller.appendChunk(u"d"_s, u"m1"_s, false);
    controller.appendChunk(u"e"_s, u"m1"_s, true);
    controller.runScheduledFlush();
    EXPECT_EQ(callsNow(), uR"([["appendChunk","m1","de",{"isLast":true}]])"_s);

    // Another channel or message sends what waited; any other command
    // follows the waiting chunk.
    harness.evaluate(u"window.calls = []; true"_s);
    controller.appendChunk(u"f"_s, u"m2"_s, false);
    controller.appendReasoningChunk(u"g"_s, u"m2"_s, false);
    EXPECT_EQ(callsNow(), uR"([["appendChunk","m2","f",{"isLast":false}]])"_s);
    controller.scrollToBottom(true);
    EXPECT_EQ(callsNow(),
              uR"([["appendChunk","m2","f",{"isLast":false}],)"
              uR"(["appendReasoningChunk","m2","g",{"isLast":false}],["scrollToBottom",true]])"_s);
    controller.runScheduledFlush();
    EXPECT_EQ(harness.calls().size(), 3);

    // No interval, no merging.
    MarkdownChatRenderOptions immediate = chatTestOptions();
    immediate.chunkCoalescingInterval = 0;
    ChatHarness direct(immediate, recordingChatPage());
    ASSERT_TRUE(direct.waitForEvents(ChatKind::ready));
    direct.controller().appendChunk(u"a"_s, u"m"_s, false);
    direct.controller().appendChunk(u"b"_s, u"m"_s, false);
    ASSERT_TRUE(direct.sync());
    EXPECT_EQ(direct.calls().size(), 2);
}

TEST(ChatControllerTests, theMirrorFollowsEveryCommand)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage());
    MarkdownChatRenderViewController &controller = harness.controller();
    const auto state = [&] {
        QStringList parts;
        for (const Message &m : controller.messages())
            parts.append(m.id + u":"_s + m.role.rawValue() + u":"_s + m.markdown + u"|"_s + m.reasoning + u":"_s
                         + m.status.rawValue());
        QStringList streaming(controller.streamingMessageIDs().begin(), controller.streamingMessageIDs().end());
        streaming.sort();
        return parts.join(u" "_s) + u" streaming="_s + streaming.join(u","_s);
    };
    struct Step {
        const char *name;
        std::function<void()> command;
        const char16_t *expected;
    };
    const Step steps[] = {
        {"chunk for an unknown id", [&] { controller.appendChunk(u"Hi"_s, u"a"_s, false); },
         u"a:assistant:Hi|:streaming streaming=a"},
        {"reasoning for an unknown id", [&] { controller.appendReasoningChunk(u"hmm"_s, u"b"_s, true); },
         u"a:assistant:Hi|:streaming b:assistant:|hmm:streaming streaming=a,b"},
        {"last chunk", [&] { controller.appendChunk(u"!"_s, u"a"_s, true); },
         u"a:assistant:Hi!|:completed b:assistant:|hmm:streaming streaming=b"},
        {"update to completed", [&] { controller.updateMessage(assistant("b", "Done")); },
         u"a:assistant:Hi!|:completed b:assistant:Done|:completed streaming="},
        {"update of an unknown id appends",
         [&] { controller.updateMessage(Message(u"a"_s, Role::user, u"twice"_s, Status::pending)); },
         u"a:user:twice|:pending b:assistant:Done|:completed streaming="},
        {"reasoning on a pending message", [&] { controller.appendReasoningChunk(u"r"_s, u"a"_s, false); },
         u"a:user:twice|r:streaming b:assistant:Done|:completed streaming=a"},
        {"finish", [&] { controller.finishMessage(u"a"_s); },
         u"a:user:twice|r:completed b:assistant:Done|:completed streaming="},
        {"append a duplicate id", [&] { controller.appendMessage(assistant("a", "again", Status::streaming)); },
         u"a:user:twice|r:completed b:assistant:Done|:completed a:assistant:again|:streaming streaming=a"},
        {"remove takes every message of the id", [&] { controller.removeMessage(u"a"_s); },
         u"b:assistant:Done|:completed streaming="},
        {"clear", [&] { controller.clear(); }, u" streaming="},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.command();
        EXPECT_EQ(state(), QString::fromUtf16(step.expected));
    }
}

TEST(ChatControllerTests, pageMessagesBecomeEventsWithTheirMessage)
{
    ChatHarness harness(chatTestOptions(), recordingChatPage());
    QStringList opened;
    harness.controller().setLinkOpener([&](const QUrl &url) {
        opened.append(url.toString());
        return true;
    });
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    const auto envelope = [](const char *action, const char *payload) {
        return QString::fromUtf8(
                   "window.webkit.messageHandlers.iOSHandler.postMessage({version: '1.0.0', action: '%1', "
                   "payload: %2}); true")
            .arg(QString::fromUtf8(action), QString::fromUtf8(payload));
    };
    const std::pair<QString, QStringList> cases[] = {
        {envelope("chatViewport", "{}"), {u"viewport near 0 0 0"_s}},
        {envelope("chatViewport", "{isNearBottom: false, scrollTop: 40, contentHeight: 900, viewportHeight: 480}"),
         {u"viewport away 40 900 480"_s}},
        {envelope("chatMessageAction", "{messageId: 'm1', action: 'share'}"), {}},
        {envelope("chatMessageAction", "{action: 'copy'}"), {}},
        {envelope("chatMessageAction", "{messageId: 'm1', action: 'copy', succeeded: false, error: 'denied'}"),
         {u"messageAction m1 copy failed denied"_s}},
        {envelope("chatMessageAction", "{messageId: 'm2', action: 'retry', error: ''}"),
         {u"messageAction m2 retry ok"_s}},
        {envelope("linkTap", "{messageId: 'm1', href: 'javascript:alert(1)'}"),
         {u"action m1 linkBlocked javascript:alert(1)|javascript"_s}},
        {envelope("linkTap", "{messageId: 'm1', href: 'https://example.com/a'}"),
         {u"action m1 didOpenLink https://example.com/a"_s}},
        {envelope("linkTap", "{messageId: 'm1'}"), {}},
        {envelope("reasoningToggle", "{messageId: 'm3', expanded: true}"), {u"action m3 reasoningToggled expanded"_s}},
        {envelope("extensionTap", "{messageId: 'm1', name: 'mention', action: 'open', value: 'ann'}"),
         {u"action m1 extensionTapped mention|open|ann"_s}},
        {envelope("copyMarkdownText",
                  "{dict: {text: 'x', language: 'js', messageId: 'm4'}, success: false, error: 'no'}"),
         {u"action m4 codeCopyFailed x|js|copyFailed: no"_s, u"error copyFailed: no"_s}},
        {u"window.webkit.messageHandlers.renderComplete.postMessage({success: false, message: 'Broke'}); true"_s,
         {u"error renderFailed: Broke"_s}},
        {u"window.webkit.messageHandlers.renderComplete.postMessage({height: -1}); true"_s, {u"rendered -1"_s}},
    };
    for (const auto &[script, expected] : cases) {
        SCOPED_TRACE(script.toStdString());
        harness.events().clear();
        harness.evaluate(script);
        ASSERT_TRUE(harness.sync());
        EXPECT_EQ(harness.descriptions(), expected);
    }
    EXPECT_EQ(opened, QStringList{u"https://example.com/a"_s});
}
