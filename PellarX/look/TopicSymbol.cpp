/*
 * Maps a topic id to the name of its symbol through one fixed table, with a fallback for ids the
 * table lacks.
 */
#include "TopicSymbol.h"

#include <QHash>

namespace PellarX {

QString topicSymbol(const QString &topicId)
{
    // Built on the first call and kept for the life of the program, so later calls only do a
    // lookup. Nothing changes it after that.
    static const QHash<QString, QString> symbols{
        {QStringLiteral("dev"), QStringLiteral("chevron.left.forwardslash.chevron.right")},
        {QStringLiteral("ai"), QStringLiteral("sparkles")},
        {QStringLiteral("tech"), QStringLiteral("cpu")},
        {QStringLiteral("science"), QStringLiteral("atom")},
        {QStringLiteral("design"), QStringLiteral("paintbrush")},
        {QStringLiteral("business"), QStringLiteral("briefcase")},
        {QStringLiteral("finance"), QStringLiteral("chart.line.uptrend.xyaxis")},
        {QStringLiteral("career"), QStringLiteral("person.text.rectangle")},
        {QStringLiteral("education"), QStringLiteral("graduationcap")},
        {QStringLiteral("health"), QStringLiteral("heart")},
        {QStringLiteral("life"), QStringLiteral("leaf")},
        {QStringLiteral("travel"), QStringLiteral("airplane")},
        {QStringLiteral("relationships"), QStringLiteral("person.2")},
        {QStringLiteral("fiction"), QStringLiteral("book")},
        {QStringLiteral("literature"), QStringLiteral("text.book.closed")},
        {QStringLiteral("culture"), QStringLiteral("theatermasks")},
        {QStringLiteral("games"), QStringLiteral("gamecontroller")},
        {QStringLiteral("sports"), QStringLiteral("figure.run")},
    };
    // value() returns the fallback without adding an entry. Keys match with case: "tech" gives
    // "cpu", while "Tech" or an empty id gives "globe".
    return symbols.value(topicId, QStringLiteral("globe"));
}

} // namespace PellarX
