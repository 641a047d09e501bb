#pragma once

#include "MarkdownChatMessage.h"
#include "MarkdownChatRenderOptions.h"
#include "MarkdownChatRenderViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace Scrivlet {

class MarkdownChatRenderProxy;

// A chat transcript as a widget whose whole message list the host sets on
// every change; the view works out the fewest commands that bring the page
// from the previous list to the new one (a message whose text only grew
// becomes one chunk). Scrolling and reasoning sections go through a proxy,
// which the view points at its controller. The options are those of the
// moment the view is made.
class MarkdownChatRenderView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownChatRenderView)

public:
    using EventHandler = MarkdownChatRenderViewController::EventHandler;

    // One command of a list change.
    struct Change final {
        enum class Kind { setMessages, appendMessage, updateMessage, appendChunk, appendReasoningChunk, finishMessage };
        Kind kind;
        // The list of setMessages, the message of appendMessage and
        // updateMessage.
        QList<MarkdownChatMessage> messages = {};
        QString id = {};
        QString text = {};
        bool isLast = false;
    };

    explicit MarkdownChatRenderView(QList<MarkdownChatMessage> messages, MarkdownChatRenderOptions options,
                                    MarkdownChatRenderProxy *proxy, EventHandler onEvent, QWidget *parent = nullptr);
    // With the packaged page looked for in packages' folders.
    explicit MarkdownChatRenderView(QList<MarkdownChatMessage> messages, MarkdownChatRenderOptions options,
                                    MarkdownChatRenderProxy *proxy, EventHandler onEvent,
                                    MarkdownRenderPackages packages, QWidget *parent = nullptr);
    // Cuts the proxy's link to this view's controller.
    ~MarkdownChatRenderView() override;

    // The list last handed to the controller.
    const QList<MarkdownChatMessage> &messages() const { return m_lastMessages; }
    void setMessages(const QList<MarkdownChatMessage> &messages);
    // The old proxy, when it still drives this view, lets go; the new one
    // (which may be none) drives it from now on.
    void setProxy(MarkdownChatRenderProxy *proxy);
    void setOnEvent(EventHandler onEvent);

    MarkdownChatRenderViewController *controller() const { return m_controller; }
    MarkdownChatRenderProxy *proxy() const { return m_proxy; }

    // The commands from previous to next: an empty previous list, more than
    // one change, removals, reorderings and changed ids replace the whole
    // list; one new message at the end (all others unchanged) is appended;
    // one changed message becomes chunks of what its reasoning and text
    // gained, a finish, or its replacement. Equal lists give nothing.
    static QList<Change> changes(const QList<MarkdownChatMessage> &previous, const QList<MarkdownChatMessage> &next);

    // What follows previous in text when text begins with it at a boundary
    // of user-perceived characters; nothing otherwise.
    static std::optional<QString> grownBy(const QString &previous, const QString &text);

private:
    void apply(const Change &change);

    MarkdownChatRenderViewController *m_controller;
    QPointer<MarkdownChatRenderProxy> m_proxy;
    QList<MarkdownChatMessage> m_lastMessages;
};

} // namespace Scrivlet
