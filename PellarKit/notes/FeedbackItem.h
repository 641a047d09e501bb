#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// A reader's comment on a shared note.
struct FeedbackItem final {
    class Status final {
    public:
        enum Value { open, resolved, dismissed };

        constexpr Status(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static const std::array<Status, 3> &allCases();
        // Exact and case-sensitive.
        static std::optional<Status> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // Who left the comment.
    struct Author final {
        std::optional<QString> name;
        QString email;

        static Author fromJson(const nlohmann::json &json)
        {
            return {Decode::optional<QString>(json, "name"), Decode::required<QString>(json, "email")};
        }

        friend bool operator==(const Author &, const Author &) = default;
    };

    QString id;
    QString artifactId;
    QString artifactTitle;
    QString shareId;
    std::optional<QString> shareName;
    std::optional<Author> author;
    std::int64_t revision = 0; // the note revision commented on
    std::optional<QString> quote; // the quoted passage
    QString body;
    QString status; // a status raw value; see state()
    std::optional<std::int64_t> resolvedRevision;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    static FeedbackItem fromJson(const nlohmann::json &json);

    // open for a word that names no status.
    Status state() const { return Status::fromRawValue(status).value_or(Status::open); }

    friend bool operator==(const FeedbackItem &, const FeedbackItem &) = default;
};

inline size_t qHash(FeedbackItem::Status status, size_t seed = 0) { return qHash(status.rawValue(), seed); }
size_t qHash(const FeedbackItem::Author &author, size_t seed = 0);
size_t qHash(const FeedbackItem &item, size_t seed = 0);

} // namespace PellarKit
