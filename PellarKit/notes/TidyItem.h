#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace PellarKit {

// One suggested step of a tidy proposal. Which of the optional fields a step
// carries depends on its kind.
struct TidyItem final {
    class Kind final {
    public:
        enum Value { merge, move, archive, folder };

        constexpr Kind(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static const std::array<Kind, 4> &allCases();
        // Exact and case-sensitive.
        static std::optional<Kind> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    QString kind; // a step kind's raw value; see kindValue()
    std::optional<QString> reason;
    std::optional<QString> intoTitle;
    std::optional<std::vector<QString>> fromTitles;
    std::optional<QString> title;
    std::optional<QString> to;
    std::optional<QString> fromPath;
    std::optional<QString> path;

    static TidyItem fromJson(const nlohmann::json &json);

    // move for a word that names no step kind.
    Kind kindValue() const { return Kind::fromRawValue(kind).value_or(Kind::move); }

    friend bool operator==(const TidyItem &, const TidyItem &) = default;
};

inline size_t qHash(TidyItem::Kind kind, size_t seed = 0) { return qHash(kind.rawValue(), seed); }
size_t qHash(const TidyItem &item, size_t seed = 0);

} // namespace PellarKit
