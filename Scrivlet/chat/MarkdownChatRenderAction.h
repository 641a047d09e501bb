#pragma once

#include <Scrivlet/core/MarkdownRenderAction.h>

#include <QString>

#include <optional>

namespace Scrivlet {

// A user action inside the transcript, and the message it happened in
// (none for a navigation the view refused).
struct MarkdownChatRenderAction final {
    std::optional<QString> messageID;
    MarkdownRenderAction action;
};

} // namespace Scrivlet
