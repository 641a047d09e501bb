#pragma once

#include "MarkdownChatMessageActionConfiguration.h"
#include <Scrivlet/options/MarkdownChatReasoningConfiguration.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>

#include <QJsonObject>

#include <optional>

namespace Scrivlet {

// Everything a host decides about one chat view: the render options of the
// page (theme, fonts, padding, syntax, interaction…) and how the transcript
// scrolls, streams, lays out its messages and offers their buttons. Copied
// by the controller when it is made.
struct MarkdownChatRenderOptions final {
    class AutoScrollBehavior final {
    public:
        enum Value { never, always, nearBottom };
        constexpr AutoScrollBehavior(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }
        static std::optional<AutoScrollBehavior> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    class StreamingPresentation final {
    public:
        enum Value { immediate, smooth };
        constexpr StreamingPresentation(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }
        static std::optional<StreamingPresentation> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // Lengths in device-independent pixels; the reveal delay, the coalescing
    // interval and reasoning start as their declarations say.
    explicit MarkdownChatRenderOptions(MarkdownRenderOptions renderOptions, AutoScrollBehavior autoScrollBehavior,
                                       bool preservesUserScroll, double bottomThreshold,
                                       StreamingPresentation streamingPresentation, double messageSpacing,
                                       MarkdownRenderOptions::Width maxMessageWidth,
                                       MarkdownRenderOptions::Width userMessageMaxWidth,
                                       MarkdownChatMessageActionConfiguration messageActions);

    // The render options' interaction policies.
    const MarkdownInteractionOptions &interaction() const { return renderOptions.interaction; }
    void setInteraction(MarkdownInteractionOptions interaction) { renderOptions.interaction = std::move(interaction); }

    // The page configuration's "chat" object.
    QJsonObject pageObject() const;

    MarkdownRenderOptions renderOptions;
    AutoScrollBehavior autoScrollBehavior;
    bool preservesUserScroll;
    // How close to the end counts as "at the bottom".
    double bottomThreshold;
    StreamingPresentation streamingPresentation;
    double messageSpacing;
    MarkdownRenderOptions::Width maxMessageWidth;
    MarkdownRenderOptions::Width userMessageMaxWidth;
    MarkdownChatMessageActionConfiguration messageActions;
    // How far the smooth presentation lags behind the text, in seconds.
    double revealDelay = 0.22;
    // Streamed chunks of one message reach the page at most once per this
    // many seconds; 0 or less sends each chunk as it comes.
    double chunkCoalescingInterval = 1.0 / 30;
    MarkdownChatReasoningConfiguration reasoning = MarkdownChatReasoningConfiguration::defaults();
};

} // namespace Scrivlet
