#pragma once

#include <QString>

#include <optional>

namespace Scrivlet {

// A button under a chat message.
class MarkdownChatMessageAction final {
public:
    enum Value { copy, retry, edit };
    constexpr MarkdownChatMessageAction(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }
    // Exactly "copy", "retry" or "edit"; anything else is nothing.
    static std::optional<MarkdownChatMessageAction> fromRawValue(const QString &rawValue);
    QString rawValue() const;

private:
    Value m_value;
};

} // namespace Scrivlet
