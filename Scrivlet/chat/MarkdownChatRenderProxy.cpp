/*
 * Passes each call on to the linked chat controller. The link is a QPointer, which turns null by
 * itself once that controller is destroyed, so a proxy may outlive the controller and its calls
 * then fall through.
 */
#include "MarkdownChatRenderProxy.h"

#include "MarkdownChatRenderViewController.h"

namespace Scrivlet {

MarkdownChatRenderProxy::MarkdownChatRenderProxy(QObject *parent)
    : QObject(parent)
{
}

void MarkdownChatRenderProxy::scrollToBottom(bool animated) const
{
    if (m_viewController)
        m_viewController->scrollToBottom(animated);
}

void MarkdownChatRenderProxy::scrollToMessage(const QString &messageID, double offset, bool animated) const
{
    if (m_viewController)
        m_viewController->scrollToMessage(messageID, offset, animated);
}

void MarkdownChatRenderProxy::setReasoningExpanded(bool expanded, const QString &messageID) const
{
    if (m_viewController)
        m_viewController->setReasoningExpanded(expanded, messageID);
}

void MarkdownChatRenderProxy::finishReasoning(const QString &messageID) const
{
    if (m_viewController)
        m_viewController->finishReasoning(messageID);
}

void MarkdownChatRenderProxy::contentHeight(std::function<void(double height)> done) const
{
    // Without a controller done runs before this returns, so a caller must cope with a synchronous
    // answer.
    if (m_viewController)
        m_viewController->contentHeight(std::move(done));
    else if (done)
        done(0);
}

} // namespace Scrivlet
