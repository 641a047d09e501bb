/*
 * Keeps a chat page in step with a message list that the host sets whole. setMessages() compares
 * the new list with m_lastMessages, lets changes() plan the commands and hands them one by one, in
 * order, to the controller through apply(). The planning functions are static or free and touch no
 * widget, so they depend on nothing but the two lists. The constructor, setProxy() and the
 * destructor keep the proxy pointed at this view's controller.
 */
#include "MarkdownChatRenderView.h"

#include "MarkdownChatRenderProxy.h"

#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace Scrivlet {

namespace {

using Change = MarkdownChatRenderView::Change;
using Status = MarkdownChatMessage::Status;

QList<Change> replaceAll(const QList<MarkdownChatMessage> &next) { return {{Change::Kind::setMessages, next}}; }

// Compares ids position by position, so a reordered list counts as different. Both lists must hold
// at least count messages.
bool sameIds(const QList<MarkdownChatMessage> &previous, const QList<MarkdownChatMessage> &next, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (previous[i].id != next[i].id)
            return false;
    }
    return true;
}

// Plans the chunks first and tracks in left the status they would leave, then falls back to a full
// replacement if that is not the wanted one. Streaming "Hel" that becomes completed "Hello" gives
// one last chunk "lo". Had it become failed instead, left would be completed, the two would differ
// and the message would be replaced.
QList<Change> changedMessage(const MarkdownChatMessage &old, const MarkdownChatMessage &now)
{
    const QList<Change> replace = {{Change::Kind::updateMessage, {now}, now.id}};
    if (old.role != now.role)
        return replace;
    const bool reasoningSame = old.reasoning == now.reasoning;
    const std::optional<QString> reasoningGain
        = reasoningSame ? std::nullopt : MarkdownChatRenderView::grownBy(old.reasoning, now.reasoning);
    const bool reasoningGrew = reasoningGain && !reasoningGain->isEmpty();
    const std::optional<QString> suffix = MarkdownChatRenderView::grownBy(old.markdown, now.markdown);
    // Text that was cut or rewritten has no suffix, and chunks can only add, so such a change
    // needs the whole message.
    if (!suffix || !(reasoningSame || reasoningGrew))
        return replace;

    QList<Change> result;
    // The status the chunks leave behind: a reasoning chunk wakes a pending
    // message, a last chunk and a finish complete it.
    Status left = old.status;
    // Reasoning goes ahead of the answer text and is never marked last here, since more of it may
    // come with the next list.
    if (reasoningGrew) {
        result.append({Change::Kind::appendReasoningChunk, {}, now.id, *reasoningGain, false});
        if (left == Status::pending)
            left = Status::streaming;
    }
    // The message is finished when it no longer streams, whatever it was
    // before: a completed message that grew must not stay streaming.
    const bool isLast = now.status != Status::streaming;
    const bool finishing = old.status == Status::streaming && isLast;
    if (!suffix->isEmpty()) {
        result.append({Change::Kind::appendChunk, {}, now.id, *suffix, isLast});
        left = isLast ? Status::completed : Status::streaming;
    } else if (finishing) {
        result.append({Change::Kind::finishMessage, {}, now.id});
        left = Status::completed;
    } else if (old.status != now.status) {
        result.append({Change::Kind::updateMessage, {now}, now.id});
        left = now.status;
    }
    // Only a replacement carries any other end (a message that failed or
    // was cancelled while it streamed): the chunks would show it completed.
    return left == now.status ? result : replace;
}

} // namespace

MarkdownChatRenderView::MarkdownChatRenderView(QList<MarkdownChatMessage> messages, MarkdownChatRenderOptions options,
                                               MarkdownChatRenderProxy *proxy, EventHandler onEvent, QWidget *parent)
    : MarkdownChatRenderView(std::move(messages), std::move(options), proxy, std::move(onEvent),
                             MarkdownRenderPackages::standard(), parent)
{
}

// m_controller is declared before m_lastMessages and so is initialised first: it gets its copy of
// messages before the move empties them. Both therefore start from the same list, which the first
// comparison relies on.
MarkdownChatRenderView::MarkdownChatRenderView(QList<MarkdownChatMessage> messages, MarkdownChatRenderOptions options,
                                               MarkdownChatRenderProxy *proxy, EventHandler onEvent,
                                               MarkdownRenderPackages packages, QWidget *parent)
    : QWidget(parent)
    , m_controller(new MarkdownChatRenderViewController(std::move(options), messages, std::move(packages), this))
    , m_proxy(proxy)
    , m_lastMessages(std::move(messages))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controller);
    setFocusProxy(m_controller);
    m_controller->setOnEvent(std::move(onEvent));
    if (m_proxy)
        m_proxy->setViewController(m_controller);
}

MarkdownChatRenderView::~MarkdownChatRenderView()
{
    // The proxy may have been given to another view meanwhile, and that link must survive this
    // one. The controller, a child widget, still exists at this point.
    if (m_proxy && m_proxy->viewController() == m_controller)
        m_proxy->setViewController(nullptr);
}

void MarkdownChatRenderView::setMessages(const QList<MarkdownChatMessage> &messages)
{
    if (messages == m_lastMessages)
        return;
    const QList<Change> planned = changes(m_lastMessages, messages);
    // Stored before the commands run, because a command may raise an error event and a handler
    // that asks for messages() should get the new list.
    m_lastMessages = messages;
    for (const Change &change : planned)
        apply(change);
}

void MarkdownChatRenderView::setProxy(MarkdownChatRenderProxy *proxy)
{
    if (proxy == m_proxy)
        return;
    if (m_proxy && m_proxy->viewController() == m_controller)
        m_proxy->setViewController(nullptr);
    m_proxy = proxy;
    if (m_proxy)
        m_proxy->setViewController(m_controller);
}

void MarkdownChatRenderView::setOnEvent(EventHandler onEvent) { m_controller->setOnEvent(std::move(onEvent)); }

QList<Change> MarkdownChatRenderView::changes(const QList<MarkdownChatMessage> &previous,
                                              const QList<MarkdownChatMessage> &next)
{
    if (previous == next)
        return {};
    if (previous.isEmpty())
        return replaceAll(next);
    // An append only when everything before it is unchanged: an edit of an
    // earlier message in the same update would otherwise be lost.
    if (next.size() == previous.size() + 1 && std::equal(previous.begin(), previous.end(), next.begin()))
        return {{Change::Kind::appendMessage, {next.last()}}};
    // The size is compared first, so that sameIds() never reads past the end of next.
    if (next.size() != previous.size() || !sameIds(previous, next, previous.size()))
        return replaceAll(next);
    qsizetype changed = -1;
    for (qsizetype i = 0; i < previous.size(); ++i) {
        if (previous[i] == next[i])
            continue;
        if (changed >= 0)
            return replaceAll(next);
        changed = i;
    }
    // changed is set by now: the lists are unequal but of one length, so at least one position
    // differed.
    return changedMessage(previous[changed], next[changed]);
}

std::optional<QString> MarkdownChatRenderView::grownBy(const QString &previous, const QString &text)
{
    if (!text.startsWith(previous))
        return std::nullopt;
    // Equal texts give an empty string, not nothing. changedMessage() needs the difference: empty
    // means that no chunk is due, nothing means that the text was rewritten.
    if (previous.isEmpty() || previous.size() == text.size())
        return text.mid(previous.size());
    // The last character of previous may merely have gained a combining
    // mark: then text does not begin with previous's characters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder counts in UTF-16 units, as QString::size() does, so the old length is the
    // position where the new text starts.
    finder.setPosition(previous.size());
    if (!finder.isAtBoundary())
        return std::nullopt;
    return text.mid(previous.size());
}

void MarkdownChatRenderView::apply(const Change &change)
{
    switch (change.kind) {
    case Change::Kind::setMessages:
        m_controller->setMessages(change.messages);
        break;
    case Change::Kind::appendMessage:
        m_controller->appendMessage(change.messages.first());
        break;
    case Change::Kind::updateMessage:
        m_controller->updateMessage(change.messages.first());
        break;
    case Change::Kind::appendChunk:
        m_controller->appendChunk(change.text, change.id, change.isLast);
        break;
    case Change::Kind::appendReasoningChunk:
        m_controller->appendReasoningChunk(change.text, change.id, change.isLast);
        break;
    case Change::Kind::finishMessage:
        m_controller->finishMessage(change.id);
        break;
    }
}

} // namespace Scrivlet
