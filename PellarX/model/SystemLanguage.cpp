#include "SystemLanguage.h"

#include <QLocale>
#include <QRegularExpression>

namespace PellarX::SystemLanguage {

QString code() { return code(QLocale::system().uiLanguages()); }

QString code(const QStringList &preferred)
{
    const QString first = preferred.isEmpty() ? QStringLiteral("en") : preferred.first().toLower();
    if (first.startsWith(QLatin1String("zh"))) {
        // Only the hyphenated forms name Traditional Chinese here: "zh_tw"
        // reads as Simplified, as the platform's own rule has it.
        for (const char *traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
            if (first.startsWith(QLatin1String(traditional)))
                return QStringLiteral("zh-Hant");
        }
        return QStringLiteral("zh-Hans");
    }
    // A POSIX name ("pt_BR") gives its language as a tag would.
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const auto pieces = first.split(separators, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("en") : pieces.first();
}

} // namespace PellarX::SystemLanguage
