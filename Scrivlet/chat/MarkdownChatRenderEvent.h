#pragma once

#include "MarkdownChatMessageActionEvent.h"
#include "MarkdownChatRenderAction.h"
#include "MarkdownChatViewport.h"
#include <Scrivlet/core/MarkdownRenderError.h>

#include <variant>

namespace Scrivlet {

// Everything the chat view tells its host, through the host's one
// callback.
class MarkdownChatRenderEvent final {
public:
    // Cases in declaration order; kind() names the one an event holds.
    enum class Kind { rendered, heightChanged, viewportChanged, messageAction, action, error, ready };

    struct Rendered final {
        double height;
    };
    struct HeightChanged final {
        double height;
    };
    struct ViewportChanged final {
        MarkdownChatViewport viewport;
    };
    struct MessageAction final {
        MarkdownChatMessageActionEvent event;
    };
    struct Action final {
        MarkdownChatRenderAction action;
    };
    struct Error final {
        MarkdownRenderError error;
    };
    // The page is mounted; the commands that waited follow.
    struct Ready final { };

    // In the order of Kind, so that the variant's index is the kind.
    using Value = std::variant<Rendered, HeightChanged, ViewportChanged, MessageAction, Action, Error, Ready>;

    static MarkdownChatRenderEvent rendered(double height) { return MarkdownChatRenderEvent(Rendered{height}); }
    static MarkdownChatRenderEvent heightChanged(double height)
    {
        return MarkdownChatRenderEvent(HeightChanged{height});
    }
    static MarkdownChatRenderEvent viewportChanged(MarkdownChatViewport viewport)
    {
        return MarkdownChatRenderEvent(ViewportChanged{viewport});
    }
    static MarkdownChatRenderEvent messageAction(MarkdownChatMessageActionEvent event)
    {
        return MarkdownChatRenderEvent(MessageAction{std::move(event)});
    }
    static MarkdownChatRenderEvent action(MarkdownChatRenderAction action)
    {
        return MarkdownChatRenderEvent(Action{std::move(action)});
    }
    static MarkdownChatRenderEvent error(MarkdownRenderError error)
    {
        return MarkdownChatRenderEvent(Error{std::move(error)});
    }
    static MarkdownChatRenderEvent ready() { return MarkdownChatRenderEvent(Ready{}); }

    explicit MarkdownChatRenderEvent(Value value)
        : m_value(std::move(value))
    {
    }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    const Value &value() const { return m_value; }
    // The payload when the event is of that case, otherwise null.
    template <typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&m_value);
    }

private:
    Value m_value;
};

} // namespace Scrivlet
