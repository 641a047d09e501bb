/*
 * Checks how a new message list turns into commands for the chat page, first as a plain comparison
 * and then in a live web view. The table test passes pairs of lists to the static changes() and
 * compares the result in the short notation that describe() writes. The other two tests show a
 * view, wait for its ready event before they change the messages, and read the outcome back with
 * JavaScript: one from the log of a recording page, the other from the controller's message list
 * and the rendered elements.
 */
#include "ChatHarness.h"
#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"
#include "support/WaitFor.h"

#include <Scrivlet/chat/MarkdownChatRenderProxy.h>
#include <Scrivlet/chat/MarkdownChatRenderView.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Message = MarkdownChatMessage;
using Role = Message::Role;
using Status = Message::Status;
using Change = MarkdownChatRenderView::Change;

// The defaults give a completed assistant message without reasoning, so a table row spells out
// only what matters to it. The parameter order differs from the Message constructor, which takes
// the role second and the status last.
Message msg(const char16_t *id, const char16_t *markdown, Status status = Status::completed,
            const char16_t *reasoning = u"", Role role = Role::assistant)
{
    return Message(QString::fromUtf16(id), role, QString::fromUtf16(markdown), QString::fromUtf16(reasoning), status);
}

// Keeps the commands in their given order, separated by one space, so a row that expects two
// commands also fixes which comes first. An empty change list gives an empty string. For
// setMessages only the number of messages is written, not their contents.
QString describe(const QList<Change> &changes)
{
    QStringList parts;
    for (const Change &c : changes) {
        switch (c.kind) {
        case Change::Kind::setMessages:
            parts.append(u"set(%1)"_s.arg(c.messages.size()));
            break;
        case Change::Kind::appendMessage:
            parts.append(u"append(%1)"_s.arg(c.messages.first().id));
            break;
        case Change::Kind::updateMessage:
            parts.append(u"update(%1)"_s.arg(c.id));
            break;
        case Change::Kind::appendChunk:
            // The text is the added tail alone: "Hel" growing to "Hello" while streaming reads
            // chunk(a,lo,more).
            parts.append(u"chunk(%1,%2,%3)"_s.arg(c.id, c.text, c.isLast ? u"last"_s : u"more"_s));
            break;
        case Change::Kind::appendReasoningChunk:
            parts.append(u"reasoning(%1,%2,%3)"_s.arg(c.id, c.text, c.isLast ? u"last"_s : u"more"_s));
            break;
        case Change::Kind::finishMessage:
            parts.append(u"finish(%1)"_s.arg(c.id));
            break;
        }
    }
    return parts.join(u" "_s);
}

} // namespace

TEST(ChatViewTests, aNewListBecomesTheFewestCommands)
{
    const Message user = msg(u"u", u"Hi", Status::completed, u"", Role::user);
    struct Case {
        const char *name;
        QList<Message> previous;
        QList<Message> next;
        const char16_t *expected;
    };
    // A pure tail on one message becomes a chunk, and any other change to a single message an
    // update. Differences in two messages, a removal or a new order replace the whole list. Finish
    // stands for completion only, so streaming to failed is an update even with equal text. In the
    // "cafe" row the new string does begin with the old one, but U+0301 combines with the final
    // "e", so the tail cannot be sent alone.
    const Case cases[] = {
        {"equal lists", {user}, {user}, u""},
        {"from nothing", {}, {user}, u"set(1)"},
        {"one appended", {user}, {user, msg(u"a", u"")}, u"append(a)"},
        {"appended while an earlier message changed",
         {user, msg(u"a", u"x")},
         {user, msg(u"a", u"y"), msg(u"b", u"")},
         u"set(3)"},
        {"markdown grew while streaming",
         {msg(u"a", u"Hel", Status::streaming)},
         {msg(u"a", u"Hello", Status::streaming)},
         u"chunk(a,lo,more)"},
        {"grew and completed", {msg(u"a", u"Hello", Status::streaming)}, {msg(u"a", u"Hello!")}, u"chunk(a,!,last)"},
        {"a completed message that grew stays completed",
         {msg(u"a", u"Hello")},
         {msg(u"a", u"Hello!")},
         u"chunk(a,!,last)"},
        {"streaming to completed", {msg(u"a", u"Hi", Status::streaming)}, {msg(u"a", u"Hi")}, u"finish(a)"},
        {"streaming to failed",
         {msg(u"a", u"Hi", Status::streaming)},
         {msg(u"a", u"Hi", Status::failed)},
         u"update(a)"},
        {"grew and cancelled",
         {msg(u"a", u"Hi", Status::streaming)},
         {msg(u"a", u"Hi!", Status::cancelled)},
         u"update(a)"},
        {"reasoning grew while pending",
         {msg(u"a", u"", Status::pending, u"So")},
         {msg(u"a", u"", Status::pending, u"So.")},
         u"update(a)"},
        {"pending to streaming", {msg(u"a", u"", Status::pending)}, {msg(u"a", u"", Status::streaming)}, u"update(a)"},
        {"reasoning grew",
         {msg(u"a", u"", Status::streaming, u"Let me")},
         {msg(u"a", u"", Status::streaming, u"Let me think")},
         u"reasoning(a, think,more)"},
        {"reasoning and answer grew",
         {msg(u"a", u"", Status::streaming, u"So")},
         {msg(u"a", u"Yes", Status::streaming, u"So.")},
         u"reasoning(a,.,more) chunk(a,Yes,more)"},
        {"reasoning rewritten",
         {msg(u"a", u"x", Status::streaming, u"abc")},
         {msg(u"a", u"xy", Status::streaming, u"abd")},
         u"update(a)"},
        {"markdown rewritten", {msg(u"a", u"Hello")}, {msg(u"a", u"Help")}, u"update(a)"},
        {"a mark joins the last character",
         {msg(u"a", u"cafe", Status::streaming)},
         {msg(u"a", u"cafe\u0301", Status::streaming)},
         u"update(a)"},
        {"role changed", {msg(u"a", u"x")}, {msg(u"a", u"x", Status::completed, u"", Role::system)}, u"update(a)"},
        {"two changed", {msg(u"a", u"x"), msg(u"b", u"y")}, {msg(u"a", u"x1"), msg(u"b", u"y1")}, u"set(2)"},
        {"one removed", {msg(u"a", u"x"), msg(u"b", u"y")}, {msg(u"a", u"x")}, u"set(1)"},
        {"reordered", {msg(u"a", u"x"), msg(u"b", u"y")}, {msg(u"b", u"y"), msg(u"a", u"x")}, u"set(2)"},
        {"two appended", {user}, {user, msg(u"a", u""), msg(u"b", u"")}, u"set(3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(MarkdownChatRenderView::changes(c.previous, c.next)), QString::fromUtf16(c.expected));
    }
}

TEST(ChatViewTests, updatesReachThePageAsCommandsAndTheProxyFollowsTheView)
{
    // Locals are destroyed in reverse order, so the folder with the page files and both proxies
    // outlive the view that uses them.
    QTemporaryDir folder;
    MarkdownChatRenderProxy first;
    MarkdownChatRenderProxy second;
    const QList<Message> start = {msg(u"a", u"Hel", Status::streaming)};
    bool ready = false;
    MarkdownChatRenderView view(
        start, chatTestOptions(), &first,
        [&](const MarkdownChatRenderEvent &event) { ready = ready || event.kind() == ChatKind::ready; },
        packagesWithPage(folder, recordingChatPage()));
    // This scheduler drops the callback it is given, so no timed flush takes place. The two steps
    // "lo" and "!" therefore show up below as one appendChunk "lo!" that carries isLast.
    view.controller()->setFlushScheduler([](double) {});
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(first.viewController(), view.controller());
    QWebEnginePage &page = *view.controller()->webView()->page();
    ASSERT_TRUE(waitFor([&] { return ready; }));
    // Settles before each reading, so commands still on their way get into the log. The check that
    // scrollToBottom is absent depends on this pause.
    const auto calls = [&] {
        settle(50);
        return evaluate(page, u"JSON.stringify(window.calls)"_s).toString();
    };
    // Equal to the list the view was built with, so it must add no command: the log below holds a
    // single setMessages.
    view.setMessages(start);
    view.setMessages({msg(u"a", u"Hello", Status::streaming)});
    view.setMessages({msg(u"a", u"Hello!")});
    ASSERT_TRUE(waitFor([&] { return calls().contains(u"lo!"_s); }));
    // QJsonObject keeps its keys sorted, which is why the fields appear alphabetically and not in
    // the order of the Message constructor.
    EXPECT_EQ(calls(),
              uR"([["setMessages",[{"id":"a","markdown":"Hel","reasoning":"","role":"assistant",)"
              uR"("status":"streaming"}]],["appendChunk","a","lo!",{"isLast":true}]])"_s);

    // Changing the proxy must detach the old one as well as attach the new one.
    view.setProxy(&second);
    EXPECT_EQ(first.viewController(), nullptr);
    EXPECT_EQ(second.viewController(), view.controller());
    // The detached proxy is called second. Once the page has logged the command of the attached
    // one, a missing scrollToBottom shows that the other call went nowhere.
    second.setReasoningExpanded(true, u"a"_s);
    first.scrollToBottom(false);
    ASSERT_TRUE(waitFor([&] { return calls().contains(u"setReasoningVisible"_s); }));
    EXPECT_FALSE(calls().contains(u"scrollToBottom"_s));
}

TEST(ChatViewTests, aMessageThatFailsOrIsCancelledWhileItStreamsKeepsThatStatusInTheMirrorAndThePage)
{
    const QList<Message> start = {msg(u"f", u"Hi", Status::streaming), msg(u"c", u"So", Status::streaming)};
    bool ready = false;
    MarkdownChatRenderView view(
        start, chatTestOptions(), nullptr,
        [&](const MarkdownChatRenderEvent &event) { ready = ready || event.kind() == ChatKind::ready; });
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(waitFor([&] { return ready; }));
    // One change each: the same text, and text that grew on the way out.
    view.setMessages({msg(u"f", u"Hi", Status::failed), start[1]});
    // Repeating "f" as failed keeps this a change of one message. With "f" still streaming both
    // messages would differ from the current list, and the whole list would be sent instead.
    view.setMessages({msg(u"f", u"Hi", Status::failed), msg(u"c", u"So far", Status::cancelled)});

    const MarkdownChatRenderViewController &controller = *view.controller();
    QStringList mirror;
    for (const Message &message : controller.messages())
        mirror.append(message.id + u" "_s + message.markdown + u" "_s + message.status.rawValue());
    EXPECT_EQ(mirror, QStringList({u"f Hi failed"_s, u"c So far cancelled"_s}));
    // Failed and cancelled both end streaming, although neither message was ever completed.
    EXPECT_TRUE(controller.streamingMessageIDs().isEmpty());
    QWebEnginePage &page = *controller.webView()->page();
    // Builds "id text status" for each message element in document order, joined by "|", so one
    // string comparison covers order, text and status together.
    const QString shown = uR"(Array.from(document.querySelectorAll('[data-message-id]')).map(function (el) {
  return el.dataset.messageId + ' ' + el.querySelector('.md-chat-answer').textContent.trim() + ' ' + el.dataset.kyvStatus;
}).join('|'))"_s;
    // The page renders asynchronously, so the text is polled. On failure the script runs once more
    // to print what the page held.
    EXPECT_TRUE(waitFor([&] { return evaluate(page, shown).toString() == u"f Hi failed|c So far cancelled"_s; }, 10000))
        << evaluate(page, shown).toString().toStdString();
}
