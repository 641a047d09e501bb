#pragma once

namespace Scrivlet {

// Where the transcript stands in its view, as the page last measured it;
// lengths in device-independent pixels.
struct MarkdownChatViewport final {
    bool operator==(const MarkdownChatViewport &other) const = default;

    bool isNearBottom;
    double scrollTop;
    double contentHeight;
    double viewportHeight;
};

} // namespace Scrivlet
