/*
 * Tests how the Markdown view turns a new text into either an appended chunk or a full render. The
 * first test runs the comparison alone over a table; the second drives a live page through
 * setMarkdown and follows the controller's buffer, its streaming flag, the text in the page and
 * the event log. The buffer and flag change within the call, while the page answers later, so
 * checks on the page wait for it. To show that something was not reported, the test first calls
 * sync, which lets earlier posts arrive.
 */
#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"
#include "support/WaitFor.h"

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

// Uses textContent, so markup does not show in the result, and trims the white space around the
// rendered blocks.
QString contentText(const MarkdownRenderView &view)
{
    return evaluate(*view.controller()->webView()->page(), u"document.getElementById('kyv-content').textContent"_s)
        .toString()
        .trimmed();
}

// Waits until every post the page made so far has reached the log.
bool sync(const MarkdownRenderView &view, EventLog &log)
{
    // Shared by all calls, so a late mark from a call that timed out cannot satisfy a later one.
    static int marks = 0;
    const int mark = ++marks;
    // The trailing true gives the script a plain value to return.
    evaluate(*view.controller()->webView()->page(), uR"(window.webkit.messageHandlers.iOSHandler.postMessage(
  { action: 'renderViewTestSync', payload: { mark: %1 } }); true)"_s.arg(mark));
    // An action name the bridge does not know arrives as a custom action inside an action event.
    // The two null checks let this run over events of other kinds.
    const auto isMark = [mark](const MarkdownRenderEvent &event) {
        const auto *action = event.as<MarkdownRenderEvent::Action>();
        const auto *custom = action ? action->action.as<MarkdownRenderAction::Custom>() : nullptr;
        return custom && custom->name == u"renderViewTestSync" && custom->payload.value(u"mark"_s).toInt() == mark;
    };
    const bool arrived = waitFor([&] {
        const auto &events = log.events();
        return std::any_of(events.begin(), events.end(), isMark);
    });
    // The mark is taken out again, so tests that count events do not see it.
    log.removeIf(isMark);
    return arrived;
}

} // namespace

TEST(RenderViewTests, appendedTextCountsWholeCharactersComparedAfterNormalisation)
{
    // Absent means the text must be rendered afresh, while an empty string means it is an
    // extension by nothing.
    struct Case {
        const char *label;
        QString previous;
        QString text;
        std::optional<QString> appended;
    };
    // Comparing code units would not do. From "cafe" to "cafe" plus U+0301 the old units are still
    // a prefix, but the last character has turned from e into é, so nothing can be appended. In
    // the other direction, a composed é and its decomposed form count as equal, leaving just "!"
    // to append. An empty previous text gives no append at all, even when the new one is empty
    // too.
    const Case cases[] = {
        {"plain extension", u"Hello"_s, u"Hello world"_s, u" world"_s},
        {"equal texts", u"Hello"_s, u"Hello"_s, u""_s},
        {"changed last letter", u"Hello"_s, u"Help"_s, std::nullopt},
        {"shrinking", u"Hello world"_s, u"Hello"_s, std::nullopt},
        {"empty previous", u""_s, u"Hello"_s, std::nullopt},
        {"both empty", u""_s, u""_s, std::nullopt},
        {"last letter gains a combining mark", u"cafe"_s, u"cafe\u0301"_s, std::nullopt},
        {"combining mark then more text", u"cafe"_s, u"cafe\u0301 noir"_s, std::nullopt},
        {"composed before, decomposed now", u"caf\u00e9"_s, u"cafe\u0301!"_s, u"!"_s},
        {"decomposed before, composed now", u"cafe\u0301"_s, u"caf\u00e9 au lait"_s, u" au lait"_s},
        {"decomposed and equivalent", u"cafe\u0301"_s, u"caf\u00e9"_s, u""_s},
        {"emoji sequence gains a member", u"\U0001F468\u200D\U0001F469"_s,
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, std::nullopt},
        {"complete emoji sequence then text", u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s,
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467 family"_s, u" family"_s},
        {"emoji gains a skin tone", u"\U0001F44D"_s, u"\U0001F44D\U0001F3FD"_s, std::nullopt},
        {"lone regional indicator becomes a flag", u"\U0001F1FA\U0001F1F8\U0001F1EB"_s,
         u"\U0001F1FA\U0001F1F8\U0001F1EB\U0001F1F7"_s, std::nullopt},
        {"after a surrogate pair", u"a\U0001F600"_s, u"a\U0001F600b"_s, u"b"_s},
        {"carriage return gains its line feed", u"line\r"_s, u"line\r\nnext"_s, std::nullopt},
        {"leading jamo gains its vowel", u"\u1100"_s, u"\u1100\u1161"_s, std::nullopt},
        {"different text of the same length", u"abc"_s, u"abd!"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QString> appended = MarkdownRenderView::appendedText(c.previous, c.text);
        EXPECT_EQ(appended, c.appended) << c.label;
    }
}

TEST(RenderViewTests, anExtensionIsAppendedAndAnyOtherChangeRendersAfresh)
{
    EventLog log;
    MarkdownRenderView view(u"Hello"_s, testOptions(), log.handler());
    view.resize(640, 480);
    view.show();
    MarkdownRenderViewController &controller = *view.controller();
    // The constructor's text is rendered without a setMarkdown call, once the page is up.
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::rendered) == 1; }));
    EXPECT_EQ(log.count(Kind::ready), 1);
    EXPECT_EQ(log.count(Kind::error), 0);
    EXPECT_EQ(contentText(view), u"Hello"_s);
    EXPECT_FALSE(controller.isStreaming());

    // An extension goes as a chunk that is not the last: the page shows it
    // and, streaming, reports no finished render.
    view.setMarkdown(u"Hello world"_s);
    EXPECT_EQ(view.markdown(), u"Hello world"_s);
    EXPECT_EQ(controller.contentBuffer(), u"Hello world"_s);
    EXPECT_TRUE(controller.isStreaming());
    ASSERT_TRUE(waitFor([&] { return contentText(view) == u"Hello world"_s; }));
    ASSERT_TRUE(sync(view, log));
    EXPECT_EQ(log.count(Kind::rendered), 1);
    EXPECT_EQ(log.count(Kind::error), 0);

    // The same text, or a canonically equivalent one, sends nothing.
    view.setMarkdown(u"Hello world"_s);
    EXPECT_TRUE(controller.isStreaming());
    const QString composed = u"Hello world, caf\u00e9"_s;
    view.setMarkdown(composed);
    ASSERT_TRUE(waitFor([&] { return contentText(view) == composed; }));
    // The appended part is empty here, so the view keeps the composed spelling it already had.
    view.setMarkdown(u"Hello world, cafe\u0301"_s);
    EXPECT_EQ(view.markdown(), composed);
    EXPECT_EQ(controller.contentBuffer(), composed);

    // A change that is no extension is a full render, and a new handler
    // hears it while the old one hears nothing more.
    EventLog later;
    view.setOnEvent(later.handler());
    // Counted after the handlers were swapped, so growth from here on would mean the old one is
    // still being called.
    const std::size_t before = log.events().size();
    view.setMarkdown(u"Help"_s);
    EXPECT_FALSE(controller.isStreaming());
    EXPECT_EQ(controller.contentBuffer(), u"Help"_s);
    ASSERT_TRUE(waitFor([&] { return later.count(Kind::rendered) == 1; }));
    EXPECT_EQ(contentText(view), u"Help"_s);
    EXPECT_EQ(log.events().size(), before);
    EXPECT_EQ(later.count(Kind::error), 0);

    // A last character that gains a combining mark is rendered anew too.
    view.setMarkdown(u"Helpe"_s);
    ASSERT_TRUE(waitFor([&] { return contentText(view) == u"Helpe"_s; }));
    view.setMarkdown(u"Helpe\u0301"_s);
    EXPECT_FALSE(controller.isStreaming());
    ASSERT_TRUE(waitFor([&] { return later.count(Kind::rendered) == 2; }));
    EXPECT_EQ(contentText(view), u"Helpe\u0301"_s);
}
