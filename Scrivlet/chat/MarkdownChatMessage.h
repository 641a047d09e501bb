#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace Scrivlet {

// One message of a chat transcript: who wrote it, its answer text in
// Markdown, where it stands, and the reasoning ("thinking") shown above the
// answer. Messages are told apart by id.
struct MarkdownChatMessage final {
    class Role final {
    public:
        enum Value { user, assistant, system };
        constexpr Role(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }
        // Exactly "user", "assistant" or "system".
        static std::optional<Role> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    class Status final {
    public:
        enum Value { pending, streaming, completed, failed, cancelled };
        constexpr Status(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }
        static std::optional<Status> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    explicit MarkdownChatMessage(QString id, Role role, QString markdown, Status status);
    explicit MarkdownChatMessage(QString id, Role role, QString markdown, QString reasoning, Status status);
    // The id is the UUID's upper-case hyphenated text.
    explicit MarkdownChatMessage(const QUuid &id, Role role, QString markdown, Status status);
    explicit MarkdownChatMessage(const QUuid &id, Role role, QString markdown, QString reasoning, Status status);

    bool operator==(const MarkdownChatMessage &other) const = default;

    // "id", "role", "markdown", "reasoning" and "status", all text.
    QJsonObject pageObject() const;

    // The upper-case hyphenated text of a UUID, without braces.
    static QString idText(const QUuid &id);

    QString id;
    Role role;
    QString markdown;
    Status status;
    QString reasoning;
};

} // namespace Scrivlet
