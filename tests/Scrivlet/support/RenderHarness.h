#pragma once

#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/render/MarkdownRenderEvent.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEnginePage;

// A render controller in the real engine, shown on the offscreen screen,
// with every event it raises written down.
namespace ScrivletTest {

using Kind = Scrivlet::MarkdownRenderEvent::Kind;
using ActionKind = Scrivlet::MarkdownRenderAction::Kind;

// Light, the system theme, no extensions, every syntax switch but raw HTML
// on, incremental streaming, 17 px, debounce 0.2 s.
Scrivlet::MarkdownRenderOptions testOptions();

// A render page of the tests' own that offers the page's globals and writes
// down every call it receives in window.calls, as [name, ...arguments]; its
// renderMarkdown reports a render of height 100, and throws for the text
// "throw". It posts pageReady when its script runs unless withReady is false.
QByteArray recordingPage(bool withReady = true);

// Packages in folder holding html as render page (with the test key).
Scrivlet::MarkdownRenderPackages packagesWithPage(const QTemporaryDir &folder, const QByteArray &html);

// An event as a line of text, for comparing sequences: "ready",
// "rendered 640", "heightChanged 250", "error renderFailed: Oops" (with
// " [domain:code]" when it has one), "action linkTapped https://...",
// "action codeCopied text|language" ("-" for an absent text), and so on.
QString describe(const Scrivlet::MarkdownRenderEvent &event);

// Writes down what a controller raises.
class EventLog final {
public:
    Scrivlet::MarkdownRenderViewController::EventHandler handler();

    const std::vector<Scrivlet::MarkdownRenderEvent> &events() const { return m_events; }
    std::vector<Kind> kinds() const;
    QStringList descriptions() const;
    int count(Kind kind) const;
    // The latest event of that kind; null when there is none.
    const Scrivlet::MarkdownRenderEvent *last(Kind kind) const;
    // The actions raised, in order.
    std::vector<Scrivlet::MarkdownRenderAction> actions() const;
    std::vector<Scrivlet::MarkdownRenderError> errors() const;
    void clear() { m_events.clear(); }
    void removeIf(const std::function<bool(const Scrivlet::MarkdownRenderEvent &)> &predicate);

private:
    std::vector<Scrivlet::MarkdownRenderEvent> m_events;
};

class RenderHarness final {
public:
    // The real render page when page is empty, otherwise that page.
    explicit RenderHarness(Scrivlet::MarkdownRenderOptions options = testOptions(), const QByteArray &page = {},
                           std::optional<QString> initialMarkdown = std::nullopt);
    ~RenderHarness();

    Scrivlet::MarkdownRenderViewController &controller() const { return *m_controller; }
    QWebEnginePage &page() const;
    EventLog &log() { return m_log; }

    // Waits until the log holds at least count events of that kind.
    bool waitForEvents(Kind kind, int count = 1, int timeoutMs = 30000);
    // Waits for a rendered event after the ones there are now, having run
    // the command.
    bool renderAndWait(const std::function<void()> &command);
    QVariant evaluate(const QString &script) const;
    // The calls the recording page received.
    QJsonArray calls() const;
    // Posts an action through the page's handlers and waits until it has
    // arrived, and with it everything the page posted before; the action
    // itself leaves no trace in the log.
    bool sync();
    // Kills the render process; false when there is none.
    bool killRenderProcess();

private:
    QTemporaryDir m_folder;
    EventLog m_log;
    std::unique_ptr<Scrivlet::MarkdownRenderViewController> m_controller;
    int m_syncs = 0;
};

} // namespace ScrivletTest
