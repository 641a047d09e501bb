#pragma once

#include "ChatChunkBuffer.h"
#include "MarkdownChatMessage.h"
#include "MarkdownChatRenderEvent.h"
#include "MarkdownChatRenderOptions.h"
#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/web/MarkdownPageHost.h>

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QUrl;

namespace Scrivlet {

class ChatRendererBridge;
class MarkdownWebPage;
class MarkdownWebView;
class ScriptMessageChannel;

// Shows a chat transcript in the render page's web view, as a widget a host
// puts into its layout. The host drives it with commands; each one changes
// the controller's own copy of the conversation at once and then goes to
// the page as a call, or waits in order until the page has mounted. Chunks
// streamed into one message are merged into one call per coalescing
// interval. When the render process dies, the page is loaded again and
// handed the whole conversation; so is a document that replaces the one
// mounted (a reload, also before the page was ready).
//
// Everything the view has to say arrives through the one event handler;
// failures are events too, never exceptions.
class MarkdownChatRenderViewController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownChatRenderViewController)

public:
    using EventHandler = std::function<void(const MarkdownChatRenderEvent &event)>;
    // Opens a link the reader clicked under the automatic policy; true when
    // it was opened.
    using LinkOpener = std::function<bool(const QUrl &url)>;
    // Asked to call runScheduledFlush() after that many seconds; stands in
    // for the controller's own timer (tests use it to drive the clock).
    using FlushScheduler = std::function<void(double seconds)>;

    // The options are copied and fixed for the controller's life. Initial
    // messages become the first command. The page starts loading once
    // control returns to the event loop, so that a host setting its handler
    // right after construction hears every event.
    explicit MarkdownChatRenderViewController(MarkdownChatRenderOptions options,
                                              QList<MarkdownChatMessage> initialMessages = {},
                                              QWidget *parent = nullptr);
    // With the packaged page looked for in packages' folders.
    explicit MarkdownChatRenderViewController(MarkdownChatRenderOptions options,
                                              QList<MarkdownChatMessage> initialMessages,
                                              MarkdownRenderPackages packages, QWidget *parent = nullptr);
    ~MarkdownChatRenderViewController() override;

    const EventHandler &onEvent() const { return m_onEvent; }
    void setOnEvent(EventHandler handler) { m_onEvent = std::move(handler); }
    // MarkdownLinkOpener::open unless replaced; an empty opener restores it.
    void setLinkOpener(LinkOpener opener);
    void setFlushScheduler(FlushScheduler scheduler) { m_flushScheduler = std::move(scheduler); }

    const MarkdownChatRenderOptions &options() const { return m_options; }
    MarkdownWebView *webView() const { return m_webView; }

    // The commands. None fails; a command the page cannot take is reported
    // as an error event, and the copy of the conversation keeps the change.
    void setMessages(const QList<MarkdownChatMessage> &messages);
    void appendMessage(const MarkdownChatMessage &message);
    void updateMessage(const MarkdownChatMessage &message);
    void appendChunk(const QString &chunk, const QString &messageID, bool isFinal);
    void appendReasoningChunk(const QString &chunk, const QString &messageID, bool isFinal);
    void finishReasoning(const QString &messageID);
    void setReasoningExpanded(bool expanded, const QString &messageID);
    void finishMessage(const QString &messageID);
    void removeMessage(const QString &messageID);
    void clear();
    void scrollToMessage(const QString &messageID, double offset, bool animated);
    void scrollToBottom(bool animated);

    // The transcript's content height; 0 when the page cannot say. Not
    // called once the controller is gone.
    void contentHeight(std::function<void(double height)> done) const;

    // Sends the base font size to the page again.
    void contentSizeCategoryDidChange();

    // The flush a FlushScheduler was asked for; nothing when it was
    // cancelled meanwhile.
    void runScheduledFlush();

    bool isRendererReady() const { return m_rendererReady; }
    // The conversation as the page should be showing it.
    const QList<MarkdownChatMessage> &messages() const { return m_messages; }
    const QSet<QString> &streamingMessageIDs() const { return m_streamingMessageIDs; }
    qsizetype pendingCommandCount() const { return m_pendingCommands.size(); }
    // Commands evaluated in the page so far.
    quint64 commandEvaluationCount() const { return m_commandEvaluations; }

private:
    friend class ChatRendererBridge;

    struct PendingCommand final {
        enum class Kind {
            setMessages,
            appendMessage,
            updateMessage,
            appendChunk,
            appendReasoningChunk,
            finishReasoning,
            setReasoningExpanded,
            finishMessage,
            removeMessage,
            scrollToBottom,
            scrollToMessage,
            clear
        };
        Kind kind;
        // The list of setMessages, the one message of appendMessage and
        // updateMessage.
        QList<MarkdownChatMessage> messages = {};
        QString id = {};
        QString text = {};
        // isLast, expanded or animated.
        bool flag = false;
        double offset = 0;
    };

    void submit(PendingCommand command);
    void applyToMirror(const PendingCommand &command);
    void coalesce(const PendingCommand &command);
    void flushChunks();
    void cancelFlush();
    void sendChunk(const ChatChunkBuffer::Chunk &chunk);
    void send(const PendingCommand &command);
    void evaluate(const QString &expression);
    bool isTakingCommands() const { return m_rendererReady && !m_replaying; }

    void loadPage();
    void loadFirstPage();
    void setRendererReady(bool ready);
    void pageReady();
    void mounted(quint64 generation, quint64 document, const QVariant &result);
    void applyFontSize();
    // Not ready; the next document is handed the conversation and nothing
    // that waited.
    void restartFromMirror();
    void recoverFromTermination();

    void reportHeight(double height);
    void noteRenderedHeight(double height);

    void raise(const MarkdownChatRenderEvent &event);
    bool openLink(const QUrl &url) const;

    const MarkdownChatRenderOptions m_options;
    const MarkdownRenderPackages m_packages;
    EventHandler m_onEvent;
    LinkOpener m_linkOpener;
    FlushScheduler m_flushScheduler;

    // From the page's ready message until its process dies.
    bool m_rendererReady = false;
    // From the ready message until the waiting commands are replayed after
    // the mount: new commands join the end of the queue meanwhile, so none
    // overtakes what waits.
    bool m_replaying = false;
    bool m_pageRequested = false;
    // A document of the current load has said it is ready.
    bool m_documentShown = false;
    // The mark of the document commands go to; one per document mounted.
    quint64 m_document = 0;
    quint64 m_commandEvaluations = 0;
    QList<PendingCommand> m_pendingCommands;
    QList<MarkdownChatMessage> m_messages;
    QSet<QString> m_streamingMessageIDs;
    ChatChunkBuffer m_chunkBuffer;
    bool m_flushScheduled = false;
    QTimer m_flushTimer;
    MarkdownPageHost m_host;

    // Declared in the order they are made; the destructor deletes the web
    // view (its page before its profile) first, while the channel it was
    // handed still exists, then the bridge, then the channel.
    MarkdownWebView *m_webView = nullptr;
    std::unique_ptr<ScriptMessageChannel> m_channel;
    std::unique_ptr<ChatRendererBridge> m_bridge;
};

} // namespace Scrivlet
