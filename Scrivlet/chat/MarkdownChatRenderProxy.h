#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Scrivlet {

class MarkdownChatRenderViewController;

// The way a host that shows a transcript through MarkdownChatRenderView
// reaches its controller for what a list of messages cannot say: scrolling
// and reasoning sections. The view points it at its controller; every call
// does nothing while it points at none.
class MarkdownChatRenderProxy final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownChatRenderProxy)

public:
    explicit MarkdownChatRenderProxy(QObject *parent = nullptr);

    MarkdownChatRenderViewController *viewController() const { return m_viewController; }
    void setViewController(MarkdownChatRenderViewController *controller) { m_viewController = controller; }

    void scrollToBottom(bool animated) const;
    void scrollToMessage(const QString &messageID, double offset, bool animated) const;
    void setReasoningExpanded(bool expanded, const QString &messageID) const;
    void finishReasoning(const QString &messageID) const;
    // The controller's content height, or 0 (at once) without one.
    void contentHeight(std::function<void(double height)> done) const;

private:
    QPointer<MarkdownChatRenderViewController> m_viewController;
};

} // namespace Scrivlet
