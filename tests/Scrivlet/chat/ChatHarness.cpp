/*
 * Runs a chat controller on a live web engine page and turns what it reports into data that tests
 * can compare. The constructor picks the page packages, registers a callback that stores events
 * and shows the view. From then on descriptions and count read that store, while evaluate and
 * calls ask the page itself. sync ties the two sides together: the page posts a numbered mark, and
 * once the mark is in the store, so is whatever the page posted before it.
 */
#include "ChatHarness.h"

#include "../WebEngineTestSupport.h"
#include "../support/RenderHarness.h"
#include "../support/WaitFor.h"
#include <Scrivlet/web/MarkdownWebView.h>

#include <QWebEnginePage>

#include <algorithm>
#include <type_traits>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace ScrivletTest {

MarkdownChatRenderOptions chatTestOptions()
{
    using A = MarkdownChatMessageAction;
    // The 16 reaches the page as a message spacing of 16.0px, and the fraction 0.8 capped at 720
    // as min(80.0%, 720.0px). ChatTypesTests compares these texts and the button labels, so a
    // change here has to be made there too.
    return MarkdownChatRenderOptions(
        testOptions(), MarkdownChatRenderOptions::AutoScrollBehavior::nearBottom, true, 48,
        MarkdownChatRenderOptions::StreamingPresentation::immediate, 16, MarkdownRenderOptions::Width::full(),
        MarkdownRenderOptions::Width::fraction(0.8, 720),
        MarkdownChatMessageActionConfiguration(true, {A::copy, A::retry}, {A::edit}, u"Copy response"_s, u"Copied"_s,
                                               u"Try again"_s, u"Edit message"_s));
}

QByteArray recordingChatPage()
{
    // mount can be called but is left out of window.calls, so tests can index the record without
    // counting it. The stubs are installed before pageReady is posted, so a controller that reacts
    // to that message finds them in place.
    return R"(<!doctype html>
<html><head><meta charset="utf-8"><title>recording chat</title></head><body>
<script>
(function () {
  var handlers = window.webkit.messageHandlers;
  window.calls = [];
  var names = ['mount', 'setMessages', 'appendMessage', 'updateMessage', 'appendChunk', 'appendReasoningChunk',
    'finishReasoning', 'setReasoningVisible', 'finishMessage', 'removeMessage', 'scrollToBottom',
    'scrollToMessage', 'clearMessages'];
  var api = { getContentHeight: function () { return 321; } };
  names.forEach(function (name) {
    api[name] = function () {
      if (name !== 'mount') window.calls.push([name].concat(Array.prototype.slice.call(arguments)));
    };
  });
  window.MarkdownChatRenderer = api;
  window.MarkdownRender = { setFontSize: function () {} };
  handlers.pageReady.postMessage({});
})();
</script></body></html>
)";
}

QString describe(const MarkdownChatRenderEvent &event)
{
    using E = MarkdownChatRenderEvent;
    // An Action borrows the text of the plain render event and drops its first seven characters,
    // the length of "action ", to fit the message id in between. A missing id or error text shows
    // as "-". The last branch takes whatever is not named above, so a new event type reads "ready"
    // until it gets a branch of its own.
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, E::Rendered>)
                return u"rendered "_s + QString::number(value.height);
            else if constexpr (std::is_same_v<T, E::HeightChanged>)
                return u"heightChanged "_s + QString::number(value.height);
            else if constexpr (std::is_same_v<T, E::ViewportChanged>)
                return u"viewport "_s + (value.viewport.isNearBottom ? u"near "_s : u"away "_s)
                    + QString::number(value.viewport.scrollTop) + u" "_s + QString::number(value.viewport.contentHeight)
                    + u" "_s + QString::number(value.viewport.viewportHeight);
            else if constexpr (std::is_same_v<T, E::MessageAction>)
                return u"messageAction "_s + value.event.messageID + u" "_s + value.event.action.rawValue()
                    + (value.event.succeeded ? u" ok"_s : u" failed "_s + value.event.errorMessage.value_or(u"-"_s));
            else if constexpr (std::is_same_v<T, E::Action>)
                return u"action "_s + value.action.messageID.value_or(u"-"_s) + u" "_s
                    + ScrivletTest::describe(MarkdownRenderEvent::action(value.action.action)).mid(7);
            else if constexpr (std::is_same_v<T, E::Error>)
                return ScrivletTest::describe(MarkdownRenderEvent::error(value.error));
            else
                return u"ready"_s;
        },
        event.value());
}

ChatHarness::ChatHarness(MarkdownChatRenderOptions options, const QByteArray &page,
                         QList<MarkdownChatMessage> initialMessages)
{
    auto packages = page.isEmpty() ? MarkdownRenderPackages::standard() : packagesWithPage(m_folder, page);
    m_controller = std::make_unique<MarkdownChatRenderViewController>(std::move(options), std::move(initialMessages),
                                                                      std::move(packages));
    m_controller->setOnEvent([this](const MarkdownChatRenderEvent &event) { m_events.push_back(event); });
    // ChatPageTests compares a content height with these 480 pixels to show that a conversation
    // overflows the view.
    m_controller->resize(640, 480);
    m_controller->show();
}

// Members are destroyed in reverse order of declaration: the controller goes first, while the
// event list its callback writes to and the temporary folder still exist. Keep that order in the
// class.
ChatHarness::~ChatHarness() = default;

QWebEnginePage &ChatHarness::page() const { return *m_controller->webView()->page(); }

QStringList ChatHarness::descriptions() const
{
    QStringList result;
    for (const auto &event : m_events)
        result.append(describe(event));
    return result;
}

int ChatHarness::count(ChatKind kind) const
{
    return int(std::count_if(m_events.begin(), m_events.end(), [kind](const auto &e) { return e.kind() == kind; }));
}

bool ChatHarness::waitForEvents(ChatKind kind, int wanted, int timeoutMs)
{
    // Counts what is stored, not what arrives from now on. To wait for a second ready event, pass
    // 2 or clear the events first.
    return waitFor([&] { return count(kind) >= wanted; }, timeoutMs);
}

QVariant ChatHarness::evaluate(const QString &script) const { return ScrivletTest::evaluate(page(), script); }

QJsonArray ChatHarness::calls() const { return recordedCalls(page()); }

bool ChatHarness::sync()
{
    // A new number for each call keeps a mark left over from an earlier sync from ending this wait
    // too soon.
    const int mark = ++m_syncs;
    postSyncMark(page(), mark);
    const auto isMark = [mark](const MarkdownChatRenderEvent &event) {
        const auto *action = event.as<MarkdownChatRenderEvent::Action>();
        return isSyncMark(action ? &action->action.action : nullptr, mark);
    };
    const bool arrived = waitFor([&] { return std::any_of(m_events.begin(), m_events.end(), isMark); });
    // Erasing moves the events behind the mark, so pointers and iterators into events() must not
    // be kept across a sync.
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(), isMark), m_events.end());
    return arrived;
}

bool ChatHarness::killRenderProcess() { return ScrivletTest::killRenderProcess(page()); }

} // namespace ScrivletTest
