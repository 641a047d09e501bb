#pragma once

#include <Scrivlet/chat/MarkdownChatRenderOptions.h>
#include <Scrivlet/chat/MarkdownChatRenderViewController.h>

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

class QWebEnginePage;

// A chat controller in the real engine, shown on the offscreen screen, with
// every event it raises written down.
namespace ScrivletTest {

using ChatKind = Scrivlet::MarkdownChatRenderEvent::Kind;

// The render test options, message buttons on (copy and retry for the
// assistant, edit for the user), reasoning defaults, coalescing 1/30 s.
Scrivlet::MarkdownChatRenderOptions chatTestOptions();

// A page of the tests' own offering MarkdownChatRenderer, which writes down
// every call in window.calls as [name, ...arguments]; it posts pageReady
// when its script runs.
QByteArray recordingChatPage();

// An event as a line of text: "ready", "rendered 100", "viewport near 0 0 0",
// "messageAction m1 copy ok", "action m1 linkBlocked mailto:x|mailto",
// "error renderFailed: …".
QString describe(const Scrivlet::MarkdownChatRenderEvent &event);

class ChatHarness final {
public:
    // The real render page when page is empty, otherwise that page.
    explicit ChatHarness(Scrivlet::MarkdownChatRenderOptions options = chatTestOptions(), const QByteArray &page = {},
                         QList<Scrivlet::MarkdownChatMessage> initialMessages = {});
    ~ChatHarness();

    Scrivlet::MarkdownChatRenderViewController &controller() const { return *m_controller; }
    QWebEnginePage &page() const;
    std::vector<Scrivlet::MarkdownChatRenderEvent> &events() { return m_events; }
    QStringList descriptions() const;
    int count(ChatKind kind) const;
    bool waitForEvents(ChatKind kind, int count = 1, int timeoutMs = 30000);
    QVariant evaluate(const QString &script) const;
    QJsonArray calls() const;
    // Waits until everything the page posted so far has arrived; leaves no
    // trace in the events.
    bool sync();
    bool killRenderProcess();

private:
    QTemporaryDir m_folder;
    std::vector<Scrivlet::MarkdownChatRenderEvent> m_events;
    std::unique_ptr<Scrivlet::MarkdownChatRenderViewController> m_controller;
    int m_syncs = 0;
};

} // namespace ScrivletTest
