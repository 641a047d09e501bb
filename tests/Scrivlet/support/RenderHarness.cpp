#include "RenderHarness.h"

#include "WaitFor.h"

#include "../WebEngineTestSupport.h"

#include <Scrivlet/style/MarkdownTheme.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QJsonDocument>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <variant>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace ScrivletTest {

MarkdownRenderOptions testOptions()
{
    return MarkdownRenderOptions(MarkdownRenderOptions::ColorScheme::light, MarkdownTheme::system(), {}, true,
                                 MarkdownColor(QColor(Qt::white)), QMarginsF(20, 16, 20, 16), 0, u"Copy"_s, u"Copied"_s,
                                 u"Copy failed"_s, 0.2,
                                 MarkdownRenderOptions::MarkdownConfig(false, true, true, false, true, true, true),
                                 MarkdownRenderOptions::StreamingMode::incremental, 17, false, 0.8, 1.6);
}

QByteArray recordingPage(bool withReady)
{
    QByteArray page = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>recording</title></head><body><main id="kyv-content"></main>
<script>
(function () {
  var handlers = window.webkit.messageHandlers;
  window.calls = [];
  function recorder(name, body) {
    return function () {
      window.calls.push([name].concat(Array.prototype.slice.call(arguments)));
      if (body) return body.apply(null, arguments);
    };
  }
  window.renderMarkdown = recorder('renderMarkdown', function (text) {
    if (text === 'throw') throw new Error('the test page refused');
    handlers.renderComplete.postMessage({ success: true, height: 100 });
  });
  window.renderMarkdownStream = recorder('renderMarkdownStream');
  window.appendMarkdownChunk = recorder('appendMarkdownChunk');
  window.clearContent = recorder('clearContent');
  window.getContentHeight = function () { return 321; };
  window.MarkdownRender = { setFontSize: recorder('setFontSize') };
  READY
})();
</script></body></html>
)";
    page.replace("READY", withReady ? "handlers.pageReady.postMessage({});" : "");
    return page;
}

MarkdownRenderPackages packagesWithPage(const QTemporaryDir &folder, const QByteArray &html)
{
    writePackage(folder.path(), MarkdownRenderPackages::renderPackageName(), html);
    writePackage(folder.path(), MarkdownRenderPackages::mermaidPackageName(), "window.diagramLoaded = true;");
    return MarkdownRenderPackages({folder.path()}, testKey());
}

namespace {

QString orDash(const std::optional<QString> &text) { return text.value_or(u"-"_s); }

QString describe(const MarkdownRenderError &error)
{
    return error.description() + (error.underlyingCode() ? u" ["_s + *error.underlyingCode() + u"]"_s : QString());
}

QString describe(const MarkdownRenderAction &action)
{
    using A = MarkdownRenderAction;
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, A::LinkTapped>)
                return u"linkTapped "_s + value.url.toString();
            else if constexpr (std::is_same_v<T, A::CodeCopied>)
                return u"codeCopied "_s + value.text + u"|"_s + orDash(value.language);
            else if constexpr (std::is_same_v<T, A::CodeCopyFailed>)
                return u"codeCopyFailed "_s + value.text + u"|"_s + orDash(value.language) + u"|"_s
                    + describe(value.error);
            else if constexpr (std::is_same_v<T, A::ImageTapped>)
                return u"imageTapped "_s + (value.url ? value.url->toString() : u"-"_s);
            else if constexpr (std::is_same_v<T, A::TaskToggled>)
                return u"taskToggled "_s + (value.isChecked ? u"checked|"_s : u"unchecked|"_s) + orDash(value.text);
            else if constexpr (std::is_same_v<T, A::ExtensionTapped>)
                return u"extensionTapped "_s + value.name + u"|"_s + value.action + u"|"_s + orDash(value.value);
            else if constexpr (std::is_same_v<T, A::Custom>)
                return u"custom "_s + value.name + u" "_s
                    + QString::fromUtf8(QJsonDocument(value.payload).toJson(QJsonDocument::Compact));
            else if constexpr (std::is_same_v<T, A::DidOpenLink>)
                return u"didOpenLink "_s + value.url.toString();
            else if constexpr (std::is_same_v<T, A::DidPresentImage>)
                return u"didPresentImage "_s + value.url.toString();
            else if constexpr (std::is_same_v<T, A::LinkBlocked>)
                return u"linkBlocked "_s + value.url + u"|"_s + value.scheme;
            else
                return u"reasoningToggled "_s + (value.isExpanded ? u"expanded"_s : u"collapsed"_s);
        },
        action.value());
}

} // namespace

QString describe(const MarkdownRenderEvent &event)
{
    using E = MarkdownRenderEvent;
    return std::visit(
        [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, E::Rendered>)
                return u"rendered "_s + QString::number(value.height);
            else if constexpr (std::is_same_v<T, E::HeightChanged>)
                return u"heightChanged "_s + QString::number(value.height);
            else if constexpr (std::is_same_v<T, E::Action>)
                return u"action "_s + describe(value.action);
            else if constexpr (std::is_same_v<T, E::Error>)
                return u"error "_s + describe(value.error);
            else
                return u"ready"_s;
        },
        event.value());
}

QStringList EventLog::descriptions() const
{
    QStringList result;
    for (const auto &event : m_events)
        result.append(describe(event));
    return result;
}

MarkdownRenderViewController::EventHandler EventLog::handler()
{
    return [this](const MarkdownRenderEvent &event) { m_events.push_back(event); };
}

std::vector<Kind> EventLog::kinds() const
{
    std::vector<Kind> result;
    for (const auto &event : m_events)
        result.push_back(event.kind());
    return result;
}

int EventLog::count(Kind kind) const
{
    int result = 0;
    for (const auto &event : m_events)
        result += event.kind() == kind ? 1 : 0;
    return result;
}

const MarkdownRenderEvent *EventLog::last(Kind kind) const
{
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->kind() == kind)
            return &*it;
    }
    return nullptr;
}

std::vector<MarkdownRenderAction> EventLog::actions() const
{
    std::vector<MarkdownRenderAction> result;
    for (const auto &event : m_events) {
        if (const auto *action = event.as<MarkdownRenderEvent::Action>())
            result.push_back(action->action);
    }
    return result;
}

std::vector<MarkdownRenderError> EventLog::errors() const
{
    std::vector<MarkdownRenderError> result;
    for (const auto &event : m_events) {
        if (const auto *error = event.as<MarkdownRenderEvent::Error>())
            result.push_back(error->error);
    }
    return result;
}

void EventLog::removeIf(const std::function<bool(const MarkdownRenderEvent &)> &predicate)
{
    m_events.erase(std::remove_if(m_events.begin(), m_events.end(), predicate), m_events.end());
}

RenderHarness::RenderHarness(MarkdownRenderOptions options, const QByteArray &page,
                             std::optional<QString> initialMarkdown)
{
    auto packages = page.isEmpty() ? MarkdownRenderPackages::standard() : packagesWithPage(m_folder, page);
    m_controller = std::make_unique<MarkdownRenderViewController>(std::move(options), std::move(initialMarkdown),
                                                                  std::move(packages));
    m_controller->setOnEvent(m_log.handler());
    m_controller->resize(640, 480);
    // Shown without waiting: the page loads meanwhile, and tests of what
    // happens before it is ready give their commands first.
    m_controller->show();
}

RenderHarness::~RenderHarness() = default;

QWebEnginePage &RenderHarness::page() const { return *m_controller->webView()->page(); }

bool RenderHarness::waitForEvents(Kind kind, int count, int timeoutMs)
{
    return waitFor([&] { return m_log.count(kind) >= count; }, timeoutMs);
}

bool RenderHarness::renderAndWait(const std::function<void()> &command)
{
    const int before = m_log.count(Kind::rendered);
    command();
    return waitForEvents(Kind::rendered, before + 1);
}

QVariant RenderHarness::evaluate(const QString &script) const { return ScrivletTest::evaluate(page(), script); }

QJsonArray RenderHarness::calls() const { return recordedCalls(page()); }

bool RenderHarness::sync()
{
    const int mark = ++m_syncs;
    postSyncMark(page(), mark);
    const auto isMark = [mark](const MarkdownRenderEvent &event) {
        const auto *action = event.as<MarkdownRenderEvent::Action>();
        return isSyncMark(action ? &action->action : nullptr, mark);
    };
    const bool arrived = waitFor([&] {
        const auto &events = m_log.events();
        return std::any_of(events.begin(), events.end(), isMark);
    });
    m_log.removeIf(isMark);
    return arrived;
}

bool RenderHarness::killRenderProcess() { return ScrivletTest::killRenderProcess(page()); }

} // namespace ScrivletTest
