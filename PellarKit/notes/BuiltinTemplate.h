#pragma once

#include "ArtifactKind.h"

#include <PellarKit/client/Decode.h>

#include <cstddef>
#include <optional>

namespace PellarKit {

// A note template the service offers; identified by its key.
struct BuiltinTemplate final {
    // The user's own template that takes the place of a built-in one.
    struct Mine final {
        QString id;
        QString title;

        static Mine fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "id"), Decode::required<QString>(json, "title")};
        }

        friend bool operator==(const Mine &, const Mine &) = default;
    };

    QString key;
    QString name;
    QString type; // the kind of the notes made from it
    QString brief;
    QString body; // Markdown
    std::optional<Mine> replacedBy;

    static BuiltinTemplate fromJson(const nlohmann::json &json)
    {
        return {Decode::required<QString>(json, "key"),  Decode::required<QString>(json, "name"),
                Decode::required<QString>(json, "type"), Decode::required<QString>(json, "brief"),
                Decode::required<QString>(json, "body"), Decode::optional<Mine>(json, "replaced_by")};
    }

    const QString &id() const { return key; }
    ArtifactKind kind() const { return ArtifactKind::fromRawValue(type).value_or(ArtifactKind::doc); }

    friend bool operator==(const BuiltinTemplate &, const BuiltinTemplate &) = default;
};

size_t qHash(const BuiltinTemplate::Mine &mine, size_t seed = 0);
size_t qHash(const BuiltinTemplate &builtin, size_t seed = 0);

} // namespace PellarKit
