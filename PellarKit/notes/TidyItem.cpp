/*
 * Maps the four step kinds to their words and back, and decodes and hashes a suggested step.
 */
#include "TidyItem.h"

#include "RecordHash.h"

namespace PellarKit {

const std::array<TidyItem::Kind, 4> &TidyItem::Kind::allCases()
{
    // A new kind has to be added here as well as in rawValue(), or fromRawValue() will not find
    // it.
    static const std::array<Kind, 4> cases{merge, move, archive, folder};
    return cases;
}

std::optional<TidyItem::Kind> TidyItem::Kind::fromRawValue(const QString &rawValue)
{
    // Comparing with rawValue() keeps both directions in step; "Move" matches nothing, and
    // kindValue() then falls back to move.
    for (auto kind : allCases()) {
        if (kind.rawValue() == rawValue)
            return kind;
    }
    return std::nullopt;
}

QString TidyItem::Kind::rawValue() const
{
    switch (m_value) {
    case merge:
        return QStringLiteral("merge");
    case move:
        return QStringLiteral("move");
    case archive:
        return QStringLiteral("archive");
    case folder:
        return QStringLiteral("folder");
    }
    return {};
}

TidyItem TidyItem::fromJson(const nlohmann::json &json)
{
    // Filled by position: these keys must follow the member order in the header.
    return {Decode::required<QString>(json, "kind"),       Decode::optional<QString>(json, "reason"),
            Decode::optional<QString>(json, "into_title"), Decode::optional<std::vector<QString>>(json, "from_titles"),
            Decode::optional<QString>(json, "title"),      Decode::optional<QString>(json, "to"),
            Decode::optional<QString>(json, "from_path"),  Decode::optional<QString>(json, "path")};
}

size_t qHash(const TidyItem &i, size_t seed)
{
    return RecordHash::of(seed, i.kind, i.reason, i.intoTitle, i.fromTitles, i.title, i.to, i.fromPath, i.path);
}

} // namespace PellarKit
