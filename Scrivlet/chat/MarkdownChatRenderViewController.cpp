/*
 * Drives the chat page through JavaScript calls while keeping its own copy of the conversation,
 * the mirror. Public commands go through submit(), which updates the mirror and then queues the
 * command, buffers it as a chunk or sends it. pageReady() numbers and mounts a document; mounted()
 * then announces it and replays the queue before commands may go straight to the page. When a
 * document is replaced or its process dies, queue and buffer are dropped and the mirror is sent
 * whole to the next one. Events may run host code that deletes the controller, so the mounting
 * steps check for that.
 */
#include "MarkdownChatRenderViewController.h"

#include "ChatRendererBridge.h"
#include <Scrivlet/core/MarkdownJSON.h>
#include <Scrivlet/options/MarkdownWebViewFactory.h>
#include <Scrivlet/web/MarkdownLinkOpener.h>
#include <Scrivlet/web/MarkdownPageBridging.h>
#include <Scrivlet/web/MarkdownPageHost.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>
#include <Scrivlet/web/ScriptMessageChannel.h>

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcChat, "scrivlet.chat")

using Reason = MarkdownRenderError::Reason;
using Status = MarkdownChatMessage::Status;

const QString renderer = QStringLiteral("window.MarkdownChatRenderer.");

MarkdownRenderError chatTermination()
{
    return MarkdownRenderError(Reason::webContentProcessTerminated,
                               QStringLiteral("The web content process was terminated; the chat renderer is reloading "
                                              "and will restore the conversation."),
                               std::nullopt);
}

MarkdownRenderError repeatedTermination()
{
    return MarkdownRenderError(Reason::webContentProcessTerminated,
                               QStringLiteral("The web content process was terminated repeatedly; the chat renderer "
                                              "has stopped."),
                               std::nullopt);
}

QJsonArray pageObjects(const QList<MarkdownChatMessage> &messages)
{
    QJsonArray result;
    for (const MarkdownChatMessage &message : messages)
        result.append(message.pageObject());
    return result;
}

// The options object that the page's two chunk functions take as their third argument.
QJsonObject isLast(bool value) { return {{QStringLiteral("isLast"), value}}; }

// The mark a mounted document carries, so that a call meant for it does
// nothing in the document that replaced it.
const QString documentMark = QStringLiteral("window.__scrivletChatDocument");

// For document 2 the script starts by returning null unless the page's mark equals 2, and only
// then makes the call. The return means that the script has to run inside a function body.
QString markedCall(quint64 document, const QString &call)
{
    return QStringLiteral("if (") + documentMark + QStringLiteral(" !== ") + QString::number(document)
        + QStringLiteral(") return null; ") + call;
}

} // namespace

MarkdownChatRenderViewController::MarkdownChatRenderViewController(MarkdownChatRenderOptions options,
                                                                   QList<MarkdownChatMessage> initialMessages,
                                                                   QWidget *parent)
    : MarkdownChatRenderViewController(std::move(options), std::move(initialMessages),
                                       MarkdownRenderPackages::standard(), parent)
{
}

MarkdownChatRenderViewController::MarkdownChatRenderViewController(MarkdownChatRenderOptions options,
                                                                   QList<MarkdownChatMessage> initialMessages,
                                                                   MarkdownRenderPackages packages, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_packages(std::move(packages))
    , m_linkOpener(&MarkdownLinkOpener::open)
    , m_host(lcChat)
{
    m_webView = MarkdownWebViewFactory::make(m_options.renderOptions, m_packages, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    setFocusProxy(m_webView);

    m_channel = std::make_unique<ScriptMessageChannel>();
    m_bridge = std::make_unique<ChatRendererBridge>(this);
    // The host gets the web view, channel and bridge to work with, and reports back through two
    // callbacks that turn its errors and heights into chat events.
    m_host.setUp(
        *m_webView, *m_channel, *m_bridge,
        [this](MarkdownWebPage &page, ScriptMessageChannel &channel) { m_bridge->install(page, channel); },
        [this](const MarkdownRenderError &error) { raise(MarkdownChatRenderEvent::error(error)); },
        [this](double height) { raise(MarkdownChatRenderEvent::heightChanged(height)); });
    m_flushTimer.setSingleShot(true);
    // Qt's default coarse timers may be off by some 5 percent; the flush interval is short enough
    // for precise ones to be worthwhile.
    m_flushTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_flushTimer, &QTimer::timeout, this, &MarkdownChatRenderViewController::runScheduledFlush);

    // Takes the same path as any later call, so that the mirror holds the first messages too and
    // can restore them.
    if (!initialMessages.isEmpty())
        setMessages(initialMessages);
    // Queued, so the load starts only once control is back in the event loop. Until then the
    // caller can still set its event handler and link opener. Should the controller be destroyed
    // first, Qt drops the call.
    QMetaObject::invokeMethod(this, &MarkdownChatRenderViewController::loadFirstPage, Qt::QueuedConnection);
}

MarkdownChatRenderViewController::~MarkdownChatRenderViewController()
{
    // The order matters: no flush may fire any more, then host and bridge let go of the page, and
    // only then does the web view go. It is deleted by hand because the QWidget destructor would
    // delete it after the channel and bridge members are already gone.
    m_flushTimer.stop();
    m_flushScheduled = false;
    m_host.tearDown();
    m_bridge->detach();
    delete m_webView;
    m_webView = nullptr;
}

void MarkdownChatRenderViewController::setLinkOpener(LinkOpener opener)
{
    // An empty opener brings back the default one, so openLink() can call m_linkOpener without a
    // check.
    m_linkOpener = opener ? std::move(opener) : LinkOpener(&MarkdownLinkOpener::open);
}

void MarkdownChatRenderViewController::setMessages(const QList<MarkdownChatMessage> &messages)
{
    submit({PendingCommand::Kind::setMessages, messages});
}

void MarkdownChatRenderViewController::appendMessage(const MarkdownChatMessage &message)
{
    submit({PendingCommand::Kind::appendMessage, {message}});
}

void MarkdownChatRenderViewController::updateMessage(const MarkdownChatMessage &message)
{
    submit({PendingCommand::Kind::updateMessage, {message}, message.id});
}

void MarkdownChatRenderViewController::appendChunk(const QString &chunk, const QString &messageID, bool isFinal)
{
    // The command's flag means something different for each kind: the last chunk here, expanded
    // for a reasoning section, animated for scrolling.
    submit({PendingCommand::Kind::appendChunk, {}, messageID, chunk, isFinal});
}

void MarkdownChatRenderViewController::appendReasoningChunk(const QString &chunk, const QString &messageID,
                                                            bool isFinal)
{
    submit({PendingCommand::Kind::appendReasoningChunk, {}, messageID, chunk, isFinal});
}

void MarkdownChatRenderViewController::finishReasoning(const QString &messageID)
{
    submit({PendingCommand::Kind::finishReasoning, {}, messageID});
}

void MarkdownChatRenderViewController::setReasoningExpanded(bool expanded, const QString &messageID)
{
    submit({PendingCommand::Kind::setReasoningExpanded, {}, messageID, {}, expanded});
}

void MarkdownChatRenderViewController::finishMessage(const QString &messageID)
{
    submit({PendingCommand::Kind::finishMessage, {}, messageID});
}

void MarkdownChatRenderViewController::removeMessage(const QString &messageID)
{
    submit({PendingCommand::Kind::removeMessage, {}, messageID});
}

void MarkdownChatRenderViewController::clear() { submit({PendingCommand::Kind::clear}); }

void MarkdownChatRenderViewController::scrollToMessage(const QString &messageID, double offset, bool animated)
{
    submit({PendingCommand::Kind::scrollToMessage, {}, messageID, {}, animated, offset});
}

void MarkdownChatRenderViewController::scrollToBottom(bool animated)
{
    submit({PendingCommand::Kind::scrollToBottom, {}, {}, {}, animated});
}

void MarkdownChatRenderViewController::contentHeight(std::function<void(double height)> done) const
{
    // Asks the page directly instead of going through submit(), so text still waiting in the queue
    // or the chunk buffer is not counted. The expression tests for the renderer first, which keeps
    // it from throwing in a document that has none yet.
    MarkdownPageBridging::askContentHeight(
        *m_webView->page(),
        QStringLiteral("window.MarkdownChatRenderer && window.MarkdownChatRenderer.getContentHeight()"),
        const_cast<MarkdownChatRenderViewController *>(this), std::move(done));
}

void MarkdownChatRenderViewController::contentSizeCategoryDidChange() { applyFontSize(); }

void MarkdownChatRenderViewController::submit(PendingCommand command)
{
    // Done first and for every command, whichever way it goes afterwards. restartFromMirror()
    // throws away queue and buffer and relies on the mirror already holding what they carried.
    applyToMirror(command);
    if (!isTakingCommands()) {
        // Waiting commands are never merged: they are replayed one by one.
        m_pendingCommands.append(std::move(command));
        return;
    }
    // Answer and reasoning text are the commands that can be joined; everything else is sent on
    // its own.
    const bool isChunk = command.kind == PendingCommand::Kind::appendChunk
        || command.kind == PendingCommand::Kind::appendReasoningChunk;
    if (isChunk && m_options.chunkCoalescingInterval > 0) {
        coalesce(command);
        return;
    }
    // A buffered chunk always reaches the page before any later command.
    flushChunks();
    send(command);
}

// Repeats on m_messages what a command does to the conversation, and keeps m_streamingMessageIDs
// in step for reportHeight(). It must run once per command: a chunk applied twice would double its
// text in the copy that a new document receives.
void MarkdownChatRenderViewController::applyToMirror(const PendingCommand &command)
{
    // Gives the first message with the id, or null. The pointer goes into m_messages and is good
    // only until that list changes.
    const auto find = [this](const QString &id) -> MarkdownChatMessage * {
        for (MarkdownChatMessage &message : m_messages) {
            if (message.id == id)
                return &message;
        }
        return nullptr;
    };
    const auto markStreaming = [this](const QString &id, bool streaming) {
        if (streaming)
            m_streamingMessageIDs.insert(id);
        else
            m_streamingMessageIDs.remove(id);
    };
    using Kind = PendingCommand::Kind;
    switch (command.kind) {
    case Kind::setMessages:
        m_messages = command.messages;
        // The new list replaces the old one entirely, so the ids are gathered afresh from its
        // statuses.
        m_streamingMessageIDs.clear();
        for (const MarkdownChatMessage &message : m_messages) {
            if (message.status == Status::streaming)
                m_streamingMessageIDs.insert(message.id);
        }
        break;
    case Kind::appendMessage: {
        const MarkdownChatMessage &message = command.messages.first();
        m_messages.append(message);
        if (message.status == Status::streaming)
            m_streamingMessageIDs.insert(message.id);
        break;
    }
    case Kind::updateMessage: {
        const MarkdownChatMessage &message = command.messages.first();
        // An update for an unknown id adds the message at the end instead of being lost.
        if (MarkdownChatMessage *found = find(command.id))
            *found = message;
        else
            m_messages.append(message);
        markStreaming(command.id, message.status == Status::streaming);
        break;
    }
    case Kind::appendChunk: {
        const Status status = command.flag ? Status::completed : Status::streaming;
        // A chunk may arrive before its message: an unknown id starts an assistant message with
        // the chunk as its text. The last chunk sets the status to completed, any other to
        // streaming.
        if (MarkdownChatMessage *found = find(command.id)) {
            found->markdown += command.text;
            found->status = status;
        } else {
            m_messages.append(
                MarkdownChatMessage(command.id, MarkdownChatMessage::Role::assistant, command.text, QString(), status));
        }
        markStreaming(command.id, !command.flag);
        break;
    }
    // The flag is not read here: the end of the reasoning does not end the message, whose answer
    // may still follow. The message stays in the streaming set until a last answer chunk, a
    // finish, an update to another status or its removal.
    case Kind::appendReasoningChunk:
        if (MarkdownChatMessage *found = find(command.id)) {
            found->reasoning += command.text;
            if (found->status == Status::pending)
                found->status = Status::streaming;
        } else {
            m_messages.append(MarkdownChatMessage(command.id, MarkdownChatMessage::Role::assistant, QString(),
                                                  command.text, Status::streaming));
        }
        m_streamingMessageIDs.insert(command.id);
        break;
    case Kind::finishMessage:
        if (MarkdownChatMessage *found = find(command.id))
            found->status = Status::completed;
        m_streamingMessageIDs.remove(command.id);
        break;
    case Kind::removeMessage:
        // Takes out every message with this id, whereas find() stops at the first.
        m_messages.removeIf([&](const MarkdownChatMessage &message) { return message.id == command.id; });
        m_streamingMessageIDs.remove(command.id);
        break;
    case Kind::clear:
        m_messages.clear();
        m_streamingMessageIDs.clear();
        break;
    // These change how the page shows the conversation, not the messages, so the mirror has
    // nothing to record and a restart does not replay them.
    case Kind::finishReasoning:
    case Kind::setReasoningExpanded:
    case Kind::scrollToBottom:
    case Kind::scrollToMessage:
        break;
    }
}

// Gathers the chunks of one message and one channel into a single call. With the answer chunks "a"
// and "b" buffered, a further "c" of the same message makes "abc", while a reasoning chunk, or one
// of another message, pushes "ab" out first.
void MarkdownChatRenderViewController::coalesce(const PendingCommand &command)
{
    using Channel = ChatChunkBuffer::Channel;
    const Channel channel = command.kind == PendingCommand::Kind::appendChunk ? Channel::answer : Channel::reasoning;
    std::optional<ChatChunkBuffer::Chunk> earlier;
    // The buffer is emptied before the new chunk goes in, or the texts of two messages or channels
    // would run together.
    if (m_chunkBuffer.id && (*m_chunkBuffer.id != command.id || m_chunkBuffer.channel != channel))
        earlier = m_chunkBuffer.take();
    m_chunkBuffer.id = command.id;
    m_chunkBuffer.channel = channel;
    m_chunkBuffer.text += command.text;
    // Once set the mark stays, so joining chunks cannot lose the end of the message.
    m_chunkBuffer.isFinal = m_chunkBuffer.isFinal || command.flag;
    // Sent only when the buffer already holds the new chunk: sending may raise an error event, and
    // a command given by its handler then flushes that chunk ahead of itself.
    if (earlier)
        sendChunk(*earlier);
    // Nothing more is expected after a last chunk, so it does not wait for the timer.
    if (m_chunkBuffer.isFinal) {
        flushChunks();
        return;
    }
    // A flush already due is left as it is. Restarting the timer on each chunk would put the flush
    // off for as long as chunks kept coming quickly.
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    // A scheduler that has been set stands in for the timer and is told the interval in seconds.
    // The timer takes whole milliseconds, rounded up: 1/30 s is 33.3 ms and becomes 34, and an
    // interval below one millisecond becomes 1 rather than 0.
    if (m_flushScheduler)
        m_flushScheduler(m_options.chunkCoalescingInterval);
    else
        m_flushTimer.start(std::max(1, int(std::ceil(m_options.chunkCoalescingInterval * 1000))));
}

void MarkdownChatRenderViewController::runScheduledFlush()
{
    // A timeout or scheduler call that comes after cancelFlush() finds the flag cleared and does
    // nothing.
    if (!m_flushScheduled)
        return;
    m_flushScheduled = false;
    flushChunks();
}

void MarkdownChatRenderViewController::cancelFlush()
{
    m_flushScheduled = false;
    m_flushTimer.stop();
}

void MarkdownChatRenderViewController::flushChunks()
{
    // Whoever flushes uses up the scheduled flush as well, so the next chunk starts a full
    // interval of its own.
    cancelFlush();
    if (const auto chunk = m_chunkBuffer.take())
        sendChunk(*chunk);
}

void MarkdownChatRenderViewController::sendChunk(const ChatChunkBuffer::Chunk &chunk)
{
    const auto kind = chunk.channel == ChatChunkBuffer::Channel::answer ? PendingCommand::Kind::appendChunk
                                                                        : PendingCommand::Kind::appendReasoningChunk;
    send({kind, {}, chunk.id, chunk.text, chunk.isFinal});
}

// Turns a command into a page function and its arguments. A chunk "Hi" for message m1 that is not
// the last calls appendChunk with m1, Hi and an object whose isLast is false. The mirror is not
// touched, since a command sent from here has already been applied to it or was made from it.
void MarkdownChatRenderViewController::send(const PendingCommand &command)
{
    using Kind = PendingCommand::Kind;
    QString function;
    QJsonArray arguments;
    switch (command.kind) {
    case Kind::setMessages:
        function = QStringLiteral("setMessages");
        // Appended rather than assigned in braces: compilers may read braces around a lone array
        // as a copy of it, which would make every message an argument of its own.
        arguments.append(pageObjects(command.messages));
        break;
    case Kind::appendMessage:
        function = QStringLiteral("appendMessage");
        arguments = {command.messages.first().pageObject()};
        break;
    case Kind::updateMessage:
        function = QStringLiteral("updateMessage");
        arguments = {command.id, command.messages.first().pageObject()};
        break;
    case Kind::appendChunk:
        function = QStringLiteral("appendChunk");
        arguments = {command.id, command.text, isLast(command.flag)};
        break;
    case Kind::appendReasoningChunk:
        function = QStringLiteral("appendReasoningChunk");
        arguments = {command.id, command.text, isLast(command.flag)};
        break;
    case Kind::finishReasoning:
        function = QStringLiteral("finishReasoning");
        arguments = {command.id};
        break;
    case Kind::setReasoningExpanded:
        // The page uses another name than the command does.
        function = QStringLiteral("setReasoningVisible");
        arguments = {command.id, command.flag};
        break;
    case Kind::finishMessage:
        function = QStringLiteral("finishMessage");
        arguments = {command.id};
        break;
    case Kind::removeMessage:
        function = QStringLiteral("removeMessage");
        arguments = {command.id};
        break;
    case Kind::scrollToBottom:
        function = QStringLiteral("scrollToBottom");
        arguments = {command.flag};
        break;
    case Kind::scrollToMessage:
        function = QStringLiteral("scrollToMessage");
        // JSON has no way to write NaN or infinity, so such an offset becomes 0.
        arguments = {command.id,
                     QJsonObject{{QStringLiteral("offset"), std::isfinite(command.offset) ? command.offset : 0},
                                 {QStringLiteral("animated"), command.flag}}};
        break;
    case Kind::clear:
        // Without arguments there is nothing to serialise, so the call is complete as it stands.
        evaluate(QStringLiteral("window.MarkdownChatRenderer.clearMessages()"));
        return;
    }
    const std::optional<QString> call = MarkdownJSON::call(renderer + function, arguments);
    // The page never sees this command, though the mirror has it; the host learns of it through
    // the error event.
    if (!call) {
        raise(MarkdownChatRenderEvent::error(MarkdownRenderError::serializationFailure()));
        return;
    }
    evaluate(*call);
}

void MarkdownChatRenderViewController::evaluate(const QString &expression)
{
    ++m_commandEvaluations;
    // Marked with the newest document's number, so a call that lands in any other document returns
    // before doing anything.
    m_host.evaluate(markedCall(m_document, expression));
}

void MarkdownChatRenderViewController::loadFirstPage()
{
    // A load that began before the queued call ran is not started a second time.
    if (!m_pageRequested)
        loadPage();
}

void MarkdownChatRenderViewController::loadPage()
{
    m_pageRequested = true;
    // Cleared for each load, or pageReady() would take the first document of the new load for a
    // replacement within the old one.
    m_documentShown = false;
    m_host.beginLoad();
    setRendererReady(false);
    m_host.loadRenderPage(m_packages);
}

void MarkdownChatRenderViewController::setRendererReady(bool ready)
{
    m_rendererReady = ready;
    // A document that has become ready still has the queue to work through; mounted() ends the
    // replay once that is empty.
    m_replaying = ready;
    m_webView->markdownPage()->setRendererReady(ready);
}

void MarkdownChatRenderViewController::pageReady()
{
    // Every document says it is ready once. A second one of the same load
    // replaced the first (the page was reloaded) and shows nothing yet: it
    // is handed the conversation, as after a dead render process.
    if (m_documentShown)
        restartFromMirror();
    m_documentShown = true;
    // The number only grows, so neither a late mount result nor a marked call can be mistaken for
    // one of the current document.
    const quint64 document = ++m_document;
    setRendererReady(true);
    if (m_options.renderOptions.respectsDynamicType)
        applyFontSize();
    QPointer<MarkdownChatRenderViewController> self(this);
    // Taken now and compared when the result comes, by which time another load may have begun. The
    // QPointer covers the case that the controller itself is gone.
    const quint64 generation = m_host.generation();
    // Calls made meanwhile for the document before land in this one ahead
    // of the mark, and do nothing.
    m_webView->page()->runJavaScript(
        MarkdownPageBridging::guardedScript(QStringLiteral("if (!window.MarkdownChatRenderer) return { absent: true }; "
                                                           "window.MarkdownChatRenderer.mount(); ")
                                            + documentMark + QStringLiteral(" = ") + QString::number(document)),
        [self, generation, document](const QVariant &result) {
            if (self)
                self->mounted(generation, document, result);
        });
}

void MarkdownChatRenderViewController::mounted(quint64 generation, quint64 document, const QVariant &result)
{
    // A result that belongs to an earlier load or document, or that comes after a restart, must
    // not announce or replay anything.
    if (generation != m_host.generation() || document != m_document || !m_rendererReady)
        return;
    // The mount landed in a document that had already replaced the one
    // that said it was ready, before its own scripts ran. That one is
    // mounted once it says it is ready itself; until then commands wait.
    if (result.toMap().contains(QStringLiteral("absent")))
        return;
    QPointer<MarkdownChatRenderViewController> self(this);
    if (auto failure = MarkdownPageBridging::guardedFailure(result))
        raise(MarkdownChatRenderEvent::error(*failure));
    // The error handler may have deleted the controller or started another load. The same checks
    // follow the ready event, and the loop repeats them for each command because send() can raise
    // an error too.
    if (!self || generation != m_host.generation())
        return;
    raise(MarkdownChatRenderEvent::ready());
    // Commands given meanwhile, from the ready handler or any other, have
    // joined the end of the queue, so they follow what was already waiting.
    while (self && generation == m_host.generation() && m_rendererReady && !m_pendingCommands.isEmpty())
        send(m_pendingCommands.takeFirst());
    if (!self || generation != m_host.generation() || !m_rendererReady)
        return;
    // Only now that the queue is empty. Ending the replay sooner would let a new command overtake
    // those still waiting.
    m_replaying = false;
    flushChunks();
}

void MarkdownChatRenderViewController::applyFontSize()
{
    // Does nothing until a document is ready; pageReady() applies the size itself when the options
    // respect dynamic type.
    if (m_rendererReady)
        m_host.applyFontSize(m_options.renderOptions.baseFontSize);
}

void MarkdownChatRenderViewController::restartFromMirror()
{
    // Comes first, so that the page no longer counts as ready while its queue is rebuilt.
    setRendererReady(false);
    // Whatever was buffered or waiting is already in the copy of the
    // conversation, which the next document is handed whole; sending a
    // buffered chunk as well would show its text twice.
    cancelFlush();
    m_chunkBuffer = ChatChunkBuffer();
    m_pendingCommands.clear();
    // One command is enough for the whole conversation, and an empty one needs none, as a new
    // document starts out empty.
    if (!m_messages.isEmpty())
        m_pendingCommands.append({PendingCommand::Kind::setMessages, m_messages});
}

void MarkdownChatRenderViewController::recoverFromTermination()
{
    // The queue has to be rebuilt before the host is asked to recover, so that the conversation is
    // already waiting when loadPage() brings up the next document.
    restartFromMirror();
    m_host.recover(chatTermination(), repeatedTermination(), [this] { loadPage(); });
}

void MarkdownChatRenderViewController::reportHeight(double height)
{
    // The second argument tells the host whether any message is still streaming.
    m_host.reportHeight(height, !m_streamingMessageIDs.isEmpty(), m_options.renderOptions.heightChangeDebounceInterval);
}

void MarkdownChatRenderViewController::noteRenderedHeight(double height) { m_host.noteRenderedHeight(height); }

void MarkdownChatRenderViewController::raise(const MarkdownChatRenderEvent &event)
{
    if (!m_onEvent)
        return;
    // A copy, so that a handler may replace itself while it runs.
    const EventHandler handler = m_onEvent;
    handler(event);
}

bool MarkdownChatRenderViewController::openLink(const QUrl &url) const { return m_linkOpener(url); }

} // namespace Scrivlet
