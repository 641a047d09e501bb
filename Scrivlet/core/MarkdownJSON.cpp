#include "MarkdownJSON.h"

#include <QJsonDocument>
#include <QStringList>

namespace Scrivlet {

std::optional<QString> MarkdownJSON::literal(const QJsonValue &value)
{
    if (value.isUndefined())
        return std::nullopt;
    // A lone value cannot be a JSON document; inside an array it can, and the
    // brackets come off again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    if (array.size() < 3 || !array.startsWith('[') || !array.endsWith(']'))
        return std::nullopt;
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<QString> MarkdownJSON::call(const QString &function, const QJsonArray &arguments)
{
    QStringList texts;
    for (const QJsonValue &argument : arguments) {
        std::optional<QString> text = literal(argument);
        if (!text)
            return std::nullopt;
        texts.append(std::move(*text));
    }
    return function + QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace Scrivlet
