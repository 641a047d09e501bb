/*
 * Decodes a share, translates between access words and the enum, and hashes the record. The share
 * stores its access as the received text, and accessKind() interprets that text on demand, so an
 * unfamiliar word stays unchanged in the record while being treated as a link.
 */
#include "Share.h"

#include "RecordHash.h"

namespace PellarKit {

const std::array<Share::Access, 3> &Share::Access::allCases()
{
    static const std::array<Access, 3> cases{link, passcode, login};
    return cases;
}

std::optional<Share::Access> Share::Access::fromRawValue(const QString &rawValue)
{
    // Compares against rawValue() itself, so the words are spelled once for both directions; a new
    // access must be added to allCases() to be found here.
    for (auto access : allCases()) {
        if (access.rawValue() == rawValue)
            return access;
    }
    return std::nullopt;
}

QString Share::Access::rawValue() const
{
    switch (m_value) {
    case link:
        return QStringLiteral("link");
    case passcode:
        return QStringLiteral("passcode");
    case login:
        return QStringLiteral("login");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

Share Share::fromJson(const nlohmann::json &json)
{
    // Filled by position, so the order must match the members; several neighbours share a type and
    // could be swapped unnoticed.
    return {Decode::required<QString>(json, "id"),
            Decode::required<QString>(json, "artifact_id"),
            Decode::required<QString>(json, "token"),
            Decode::required<QString>(json, "name"),
            Decode::required<QString>(json, "access"),
            Decode::optional<QString>(json, "passcode"),
            Decode::required<std::vector<QString>>(json, "emails"),
            Decode::optional<std::int64_t>(json, "revision"),
            Decode::optional<std::int64_t>(json, "expires_at"),
            Decode::required<std::int64_t>(json, "opened_count"),
            Decode::optional<std::int64_t>(json, "last_opened_at"),
            Decode::required<bool>(json, "locked"),
            Decode::optional<bool>(json, "feedback"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::optional<QString>(json, "sharer")};
}

Share::Access Share::accessKind() const
{
    if (access == QLatin1String("passcode"))
        return Access::passcode;
    if (access == QLatin1String("login"))
        return Access::login;
    return Access::link;
}

size_t qHash(const Share &s, size_t seed)
{
    // Uses the raw access text, as equality does: two shares with different unknown words stay
    // distinct although both read as link.
    return RecordHash::of(seed, s.id, s.artifactId, s.token, s.name, s.access, s.passcode, s.emails, s.revision,
                          s.expiresAt, s.openedCount, s.lastOpenedAt, s.locked, s.feedback, s.createdAt, s.sharer);
}

} // namespace PellarKit
