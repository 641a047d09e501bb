#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace Scrivlet {

// JSON for script text the host writes into the page.
struct MarkdownJSON final {
    // One value as a JavaScript literal: strings, numbers and Booleans too,
    // which cannot stand alone as a JSON document. Nothing when the value
    // cannot be written (undefined).
    static std::optional<QString> literal(const QJsonValue &value);
    // "function(arg, arg, …)" with each argument as a literal; nothing when
    // an argument cannot be written.
    static std::optional<QString> call(const QString &function, const QJsonArray &arguments);
};

} // namespace Scrivlet
