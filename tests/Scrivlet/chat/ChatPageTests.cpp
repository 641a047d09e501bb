/*
 * Drives the chat controller against the standard render page and checks what ends up in the DOM.
 * The tests share one course: wait for ready, send commands through the controller, wait until the
 * page has caught up, then compare text, events or computed styles. They cover a stream cut by the
 * death of the render process, clicks and scrolling that report back to the host, and the space
 * below the last line of a bubble.
 */
#include "ChatHarness.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Status = Message::Status;

QString answerText(ChatHarness &harness, const QString &id)
{
    // A message that is not on the page gives null, which becomes an empty string, so the call can
    // be polled while the page is still loading. Runs of white space count as one space. The id
    // goes into the script as it is and must not contain quotes.
    return harness
        .evaluate(uR"((function () {
  var el = document.querySelector('[data-message-id="%1"] .md-chat-answer');
  return el ? el.textContent.replace(/\s+/g, ' ').trim() : null;
})())"_s.arg(id))
        .toString();
}

} // namespace

// The thirty words take three routes: w0 to w19 are flushed to the first page, w20 to w24 are
// still buffered when the process dies, and w25 to w29 are given while no page is ready. Each must
// show up once, in order.
TEST(ChatPageTests, aRenderProcessKilledMidStreamComesBackWithTheMirrorAndNoTextTwice)
{
    ChatHarness harness;
    MarkdownChatRenderViewController &controller = harness.controller();
    // The flush waits for the test, so a chunk is in the buffer when the
    // process dies.
    controller.setFlushScheduler([](double) {});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    controller.appendMessage(Message(u"u"_s, Message::Role::user, u"Count for me"_s, Status::completed));
    controller.appendMessage(Message(u"m1"_s, Message::Role::assistant, QString(), Status::streaming));
    for (int i = 0; i < 20; ++i)
        controller.appendChunk(u"w%1 "_s.arg(i), u"m1"_s, false);
    controller.runScheduledFlush();
    for (int i = 20; i < 25; ++i)
        controller.appendChunk(u"w%1 "_s.arg(i), u"m1"_s, false);
    ASSERT_TRUE(harness.killRenderProcess());
    // The controller has to notice the death first; otherwise the next chunks would go to a page
    // it still takes for ready, and the wait during a reload would go untested.
    ASSERT_TRUE(waitFor([&] { return !controller.isRendererReady(); }));
    // Given during the reload: they wait behind the restored conversation.
    for (int i = 25; i < 30; ++i)
        controller.appendChunk(u"w%1 "_s.arg(i), u"m1"_s, i == 29);
    // The first page's ready event is still stored, so the replacement page makes it two.
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready, 2));
    // The scheduler set above does nothing, so whatever is still buffered has to be flushed by
    // hand.
    controller.runScheduledFlush();

    QString expected;
    for (int i = 0; i < 30; ++i)
        expected += u"w%1 "_s.arg(i);
    // The mirror keeps the text exactly, with the space after w29, while answerText trims the
    // page's text; hence trimmed() in the next check.
    EXPECT_EQ(controller.messages().last().markdown, expected);
    ASSERT_TRUE(waitFor([&] { return answerText(harness, u"m1"_s) == expected.trimmed(); }, 10000))
        << answerText(harness, u"m1"_s).toStdString();
    EXPECT_EQ(answerText(harness, u"u"_s), u"Count for me"_s);
    const auto errors = std::count_if(harness.events().begin(), harness.events().end(), [](const auto &event) {
        // The lambda's parameter is auto, so the template keyword is needed for the compiler to
        // read as<...> as a template call.
        const auto *error = event.template as<MarkdownChatRenderEvent::Error>();
        return error && error->error.reason() == MarkdownRenderError::Reason::webContentProcessTerminated;
    });
    EXPECT_EQ(errors, 1);
}

TEST(ChatPageTests, buttonsReasoningAndScrollingReportTheirMessage)
{
    ChatHarness harness;
    MarkdownChatRenderViewController &controller = harness.controller();
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    // Sixty paragraphs make the answer taller than the view, which the scrolling part below
    // depends on.
    QString longAnswer;
    for (int i = 0; i < 60; ++i)
        longAnswer += u"Paragraph %1 of a long answer.\n\n"_s.arg(i);
    controller.setMessages(
        {Message(u"u1"_s, Message::Role::user, u"Why?"_s, Status::completed),
         Message(u"a1"_s, Message::Role::assistant, u"<think>Weighing it</think>Because."_s, Status::completed),
         Message(u"a2"_s, Message::Role::assistant, longAnswer, u"Plan"_s, Status::completed)});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::rendered));
    // The text inside the think tags leaves the answer and is shown in the reasoning body instead.
    EXPECT_EQ(answerText(harness, u"a1"_s), u"Because."_s);
    EXPECT_EQ(harness
                  .evaluate(u"document.querySelector('[data-message-id=\"a1\"] .md-chat-reasoning-body')"
                            u".textContent.trim()"_s)
                  .toString(),
              u"Weighing it"_s);
    harness.events().clear();

    harness.evaluate(u"document.querySelector('[data-message-id=\"a1\"] .md-chat-action-retry').click(); "
                     u"document.querySelector('[data-message-id=\"u1\"] .md-chat-action-edit').click(); "
                     u"document.querySelector('[data-message-id=\"a2\"] .md-chat-reasoning-toggle').click(); true"_s);
    ASSERT_TRUE(harness.sync());
    QStringList seen = harness.descriptions();
    // Height and viewport events may come in between, so only lines about buttons and actions are
    // kept, in the order they arrived.
    seen.removeIf(
        [](const QString &line) { return !line.startsWith(u"messageAction"_s) && !line.startsWith(u"action"_s); });
    // The first click on the toggle reports "expanded", so the reasoning of a completed message
    // starts out collapsed.
    EXPECT_EQ(seen,
              QStringList({u"messageAction a1 retry ok"_s, u"messageAction u1 edit ok"_s,
                           u"action a2 reasoningToggled expanded"_s}));

    harness.events().clear();
    controller.scrollToMessage(u"a2"_s, 0, false);
    ASSERT_TRUE(harness.waitForEvents(ChatKind::viewportChanged));
    // The first viewport event may still describe the old position. This waits for one that is
    // scrolled down and whose content is taller than its viewport.
    ASSERT_TRUE(waitFor([&] {
        const auto &events = harness.events();
        return std::any_of(events.begin(), events.end(), [](const MarkdownChatRenderEvent &event) {
            const auto *viewport = event.as<MarkdownChatRenderEvent::ViewportChanged>();
            return viewport && viewport->viewport.scrollTop > 0 && viewport->viewport.viewportHeight > 0
                && viewport->viewport.contentHeight > viewport->viewport.viewportHeight;
        });
    }));
    // The height comes through a callback, possibly later. Starting at -1 tells "no answer yet"
    // from a real height, which may be 0.
    double height = -1;
    controller.contentHeight([&](double h) { height = h; });
    ASSERT_TRUE(waitFor([&] { return height >= 0; }));
    EXPECT_GT(height, 480);
}

TEST(ChatPageTests, aBubbleEndsWithItsTextHoweverManyBlockGroupsItHolds)
{
    ChatHarness harness;
    MarkdownChatRenderViewController &controller = harness.controller();
    ASSERT_TRUE(harness.waitForEvents(ChatKind::ready));
    QString longQuestion;
    for (int i = 0; i < 60; ++i)
        longQuestion += u"Line %1 of a long question.\n\n"_s.arg(i);
    controller.setMessages({Message(u"short"_s, Message::Role::user, u"One line."_s, Status::completed),
                            Message(u"long"_s, Message::Role::user, longQuestion, Status::completed)});
    ASSERT_TRUE(harness.waitForEvents(ChatKind::rendered));
    for (const QString &id : {u"short"_s, u"long"_s}) {
        // The script counts the direct children of the answer, then follows the last child three
        // levels down and reads its bottom margin. The sixty paragraphs give "2 0px" and the
        // single line "1 0px", so the count also proves that the long text was split. If a level
        // is missing, the result is an empty string and the check fails.
        const QString answer = harness
                                   .evaluate(uR"((function () {
  var body = document.querySelector('[data-message-id="%1"] .md-chat-answer');
  var last = body && body.lastElementChild && body.lastElementChild.lastElementChild;
  var text = last && last.lastElementChild;
  return text ? body.children.length + ' ' + getComputedStyle(text).marginBottom : null;
})())"_s.arg(id))
                                   .toString();
        EXPECT_EQ(answer, (id == u"long"_s ? u"2 0px"_s : u"1 0px"_s)) << id.toStdString();
    }
}
