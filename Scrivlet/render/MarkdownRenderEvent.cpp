#include "MarkdownRenderEvent.h"

namespace Scrivlet {

MarkdownRenderEvent MarkdownRenderEvent::rendered(double height) { return MarkdownRenderEvent(Rendered{height}); }

MarkdownRenderEvent MarkdownRenderEvent::heightChanged(double height)
{
    return MarkdownRenderEvent(HeightChanged{height});
}

MarkdownRenderEvent MarkdownRenderEvent::action(MarkdownRenderAction action)
{
    return MarkdownRenderEvent(Action{std::move(action)});
}

MarkdownRenderEvent MarkdownRenderEvent::error(MarkdownRenderError error)
{
    return MarkdownRenderEvent(Error{std::move(error)});
}

MarkdownRenderEvent MarkdownRenderEvent::ready() { return MarkdownRenderEvent(Ready{}); }

} // namespace Scrivlet
