#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace PellarKit {

// One share of a note: a link token that opens the note to other people.
struct Share final {
    // How a share admits its readers.
    class Access final {
    public:
        enum Value { link, passcode, login };

        constexpr Access(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static const std::array<Access, 3> &allCases();
        // Exact and case-sensitive.
        static std::optional<Access> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    QString id;
    QString artifactId;
    QString token; // the link token
    QString name;
    QString access; // an access raw value; see accessKind()
    std::optional<QString> passcode;
    std::vector<QString> emails; // may be empty
    std::optional<std::int64_t> revision;
    std::optional<std::int64_t> expiresAt; // absent: never expires
    std::int64_t openedCount = 0;
    std::optional<std::int64_t> lastOpenedAt;
    bool locked = false;
    std::optional<bool> feedback; // whether readers may leave feedback
    std::int64_t createdAt = 0;
    std::optional<QString> sharer;

    static Share fromJson(const nlohmann::json &json);

    // link for every word but "passcode" and "login".
    Access accessKind() const;
    // `now` in seconds since 1970 UTC; expired from the expiry time on.
    bool isExpired(std::int64_t now) const { return expiresAt && now >= *expiresAt; }

    friend bool operator==(const Share &, const Share &) = default;
};

inline size_t qHash(Share::Access access, size_t seed = 0) { return qHash(access.rawValue(), seed); }
size_t qHash(const Share &share, size_t seed = 0);

} // namespace PellarKit
