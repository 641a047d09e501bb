/*
 * Builds chat messages and turns them into the JSON object the page reads. Role and Status convert
 * between enum values and words through two tables, in which a word's position is its enum number.
 * Three of the constructors delegate to the one that takes a text id and reasoning, supplying
 * empty reasoning or the id's text where needed.
 */
#include "MarkdownChatMessage.h"

#include <array>
#include <utility>

namespace Scrivlet {

namespace {

// Must keep the order of Role::Value: "assistant" is found at index 1, which is cast straight to
// Value(1). A swapped entry would still compile but give wrong roles.
constexpr std::array<const char16_t *, 3> roleNames = {u"user", u"assistant", u"system"};
// Bound in the same way to the order of Status::Value.
constexpr std::array<const char16_t *, 5> statusNames
    = {u"pending", u"streaming", u"completed", u"failed", u"cancelled"};

// Compares exactly and with case, so "User" is not found and gives nothing.
template <std::size_t N>
std::optional<int> indexOf(const std::array<const char16_t *, N> &names, const QString &rawValue)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rawValue == QStringView(names[i]))
            return int(i);
    }
    return std::nullopt;
}

} // namespace

std::optional<MarkdownChatMessage::Role> MarkdownChatMessage::Role::fromRawValue(const QString &rawValue)
{
    if (const auto index = indexOf(roleNames, rawValue))
        return Role(Value(*index));
    return std::nullopt;
}

QString MarkdownChatMessage::Role::rawValue() const { return QString::fromUtf16(roleNames[m_value]); }

std::optional<MarkdownChatMessage::Status> MarkdownChatMessage::Status::fromRawValue(const QString &rawValue)
{
    if (const auto index = indexOf(statusNames, rawValue))
        return Status(Value(*index));
    return std::nullopt;
}

QString MarkdownChatMessage::Status::rawValue() const { return QString::fromUtf16(statusNames[m_value]); }

MarkdownChatMessage::MarkdownChatMessage(QString id, Role role, QString markdown, Status status)
    : MarkdownChatMessage(std::move(id), role, std::move(markdown), QString(), status)
{
}

MarkdownChatMessage::MarkdownChatMessage(QString id, Role role, QString markdown, QString reasoning, Status status)
    : id(std::move(id))
    , role(role)
    , markdown(std::move(markdown))
    , status(status)
    , reasoning(std::move(reasoning))
{
}

MarkdownChatMessage::MarkdownChatMessage(const QUuid &id, Role role, QString markdown, Status status)
    : MarkdownChatMessage(idText(id), role, std::move(markdown), QString(), status)
{
}

MarkdownChatMessage::MarkdownChatMessage(const QUuid &id, Role role, QString markdown, QString reasoning, Status status)
    : MarkdownChatMessage(idText(id), role, std::move(markdown), std::move(reasoning), status)
{
}

// QUuid writes lower-case hex, hence toUpper(). Ids are compared as text, so an id passed as a
// QString must use the same spelling to match.
QString MarkdownChatMessage::idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject MarkdownChatMessage::pageObject() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("role"), role.rawValue()},
            {QStringLiteral("markdown"), markdown},
            {QStringLiteral("reasoning"), reasoning},
            {QStringLiteral("status"), status.rawValue()}};
}

} // namespace Scrivlet
