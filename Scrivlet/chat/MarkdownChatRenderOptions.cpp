/*
 * Holds how the transcript scrolls, streams and spaces its messages, and writes this as the JSON
 * object that ChatRendererBridge inserts under "chat". The two nested choice types supply their
 * own words for it, while pageObject() brings the numbers into a form that JSON can carry.
 */
#include "MarkdownChatRenderOptions.h"

#include <Scrivlet/style/MarkdownCSS.h>

#include <algorithm>
#include <cmath>

namespace Scrivlet {

// Matches exactly and with case, so "nearbottom" gives nothing rather than a default.
std::optional<MarkdownChatRenderOptions::AutoScrollBehavior>
MarkdownChatRenderOptions::AutoScrollBehavior::fromRawValue(const QString &rawValue)
{
    if (rawValue == u"never")
        return never;
    if (rawValue == u"always")
        return always;
    if (rawValue == u"nearBottom")
        return nearBottom;
    return std::nullopt;
}

QString MarkdownChatRenderOptions::AutoScrollBehavior::rawValue() const
{
    switch (m_value) {
    case never:
        return QStringLiteral("never");
    case always:
        return QStringLiteral("always");
    // Falls out to the last return, so every path yields a word.
    case nearBottom:
        break;
    }
    return QStringLiteral("nearBottom");
}

std::optional<MarkdownChatRenderOptions::StreamingPresentation>
MarkdownChatRenderOptions::StreamingPresentation::fromRawValue(const QString &rawValue)
{
    if (rawValue == u"immediate")
        return immediate;
    if (rawValue == u"smooth")
        return smooth;
    return std::nullopt;
}

QString MarkdownChatRenderOptions::StreamingPresentation::rawValue() const
{
    return m_value == immediate ? QStringLiteral("immediate") : QStringLiteral("smooth");
}

// Does not take revealDelay or reasoning, though pageObject() writes both; code that wants
// particular values for them has to set them separately.
MarkdownChatRenderOptions::MarkdownChatRenderOptions(MarkdownRenderOptions renderOptions,
                                                     AutoScrollBehavior autoScrollBehavior, bool preservesUserScroll,
                                                     double bottomThreshold,
                                                     StreamingPresentation streamingPresentation, double messageSpacing,
                                                     MarkdownRenderOptions::Width maxMessageWidth,
                                                     MarkdownRenderOptions::Width userMessageMaxWidth,
                                                     MarkdownChatMessageActionConfiguration messageActions)
    : renderOptions(std::move(renderOptions))
    , autoScrollBehavior(autoScrollBehavior)
    , preservesUserScroll(preservesUserScroll)
    , bottomThreshold(bottomThreshold)
    , streamingPresentation(streamingPresentation)
    , messageSpacing(messageSpacing)
    , maxMessageWidth(std::move(maxMessageWidth))
    , userMessageMaxWidth(std::move(userMessageMaxWidth))
    , messageActions(std::move(messageActions))
{
}

QJsonObject MarkdownChatRenderOptions::pageObject() const
{
    // A delay that is negative, or not a number, is no delay.
    const double lag = revealDelay > 0 ? revealDelay * 1000 : 0;
    // A revealDelay of 0.25 gives a playoutLagMs of 250. An infinite delay passes the test above
    // and becomes 0 only at the isfinite() check, needed because JSON has no infinity or NaN.
    // bottomThreshold gets the same check, but a negative threshold is passed on as it is.
    return {{QStringLiteral("autoScroll"), autoScrollBehavior.rawValue()},
            {QStringLiteral("preserveUserScroll"), preservesUserScroll},
            {QStringLiteral("bottomThreshold"), std::isfinite(bottomThreshold) ? bottomThreshold : 0},
            {QStringLiteral("streamingPresentation"), streamingPresentation.rawValue()},
            {QStringLiteral("playoutLagMs"), std::isfinite(lag) ? lag : 0},
            {QStringLiteral("messageSpacing"), MarkdownCSS::px(messageSpacing)},
            {QStringLiteral("maxMessageWidth"), maxMessageWidth.cssValue()},
            {QStringLiteral("userMessageMaxWidth"), userMessageMaxWidth.cssValue()},
            {QStringLiteral("messageActions"), messageActions.pageObject()},
            {QStringLiteral("reasoning"), reasoningPageObject(reasoning)}};
}

} // namespace Scrivlet
