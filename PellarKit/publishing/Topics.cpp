#include "Topics.h"

#include <PellarKit/localization/L10n.h>

namespace PellarKit::Topics {

const QStringList &all()
{
    static const QStringList ids{
        QStringLiteral("dev"),           QStringLiteral("ai"),      QStringLiteral("tech"),
        QStringLiteral("science"),       QStringLiteral("design"),  QStringLiteral("business"),
        QStringLiteral("finance"),       QStringLiteral("career"),  QStringLiteral("education"),
        QStringLiteral("health"),        QStringLiteral("life"),    QStringLiteral("travel"),
        QStringLiteral("relationships"), QStringLiteral("fiction"), QStringLiteral("literature"),
        QStringLiteral("culture"),       QStringLiteral("games"),   QStringLiteral("sports"),
        QStringLiteral("society"),
    };
    return ids;
}

QString name(const QString &id)
{
    const QString key = QStringLiteral("topic.") + id;
    // Ids come from the service, which may know topics this build does not.
    if (L10n::hasKey(key))
        return L10n::text(key);
    return L("topic.unknown");
}

} // namespace PellarKit::Topics
