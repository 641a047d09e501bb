#pragma once

#include "MarkdownChatMessageAction.h"

#include <QString>

#include <optional>

namespace Scrivlet {

// A message's copy, retry or edit button was used.
struct MarkdownChatMessageActionEvent final {
    bool operator==(const MarkdownChatMessageActionEvent &other) const = default;

    QString messageID;
    MarkdownChatMessageAction action;
    // A copy can fail; the page then says why.
    bool succeeded;
    std::optional<QString> errorMessage;
};

} // namespace Scrivlet
