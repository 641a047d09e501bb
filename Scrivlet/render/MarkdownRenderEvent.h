#pragma once

#include <Scrivlet/core/MarkdownRenderAction.h>
#include <Scrivlet/core/MarkdownRenderError.h>

#include <variant>

namespace Scrivlet {

// Everything the renderer tells its host, through the host's one callback.
class MarkdownRenderEvent final {
public:
    // Cases in declaration order; kind() names the one an event holds.
    enum class Kind { rendered, heightChanged, action, error, ready };

    // A finished render and the content height, in device-independent pixels.
    struct Rendered final {
        double height;
    };
    struct HeightChanged final {
        double height;
    };
    struct Action final {
        MarkdownRenderAction action;
    };
    struct Error final {
        MarkdownRenderError error;
    };
    struct Ready final { };

    // In the order of Kind, so that the variant's index is the kind.
    using Value = std::variant<Rendered, HeightChanged, Action, Error, Ready>;

    static MarkdownRenderEvent rendered(double height);
    static MarkdownRenderEvent heightChanged(double height);
    static MarkdownRenderEvent action(MarkdownRenderAction action);
    static MarkdownRenderEvent error(MarkdownRenderError error);
    static MarkdownRenderEvent ready();

    explicit MarkdownRenderEvent(Value value)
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
