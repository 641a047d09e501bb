/*
 * Lists the possible writers of a note and turns one into its display text or its value for the
 * service.
 */
#include "Writers.h"

#include <PellarKit/localization/L10n.h>

namespace PellarKit::Writers {

const QStringList &all()
{
    static const QStringList writers{QStringLiteral("ChatGPT"),  QStringLiteral("Claude"), QStringLiteral("Gemini"),
                                     QStringLiteral("DeepSeek"), QStringLiteral("Agent"),  QString()};
    return writers;
}

QString label(const QString &writer)
{
    if (writer.isEmpty())
        return L("editor.writer.me");
    // "Agent" is a stored word, so a localized phrase replaces it; "Claude" goes into the sentence
    // unchanged.
    const QString ai = writer == QLatin1String("Agent") ? L("editor.writer.other") : writer;
    return L("editor.writer.by", {{"ai", ai}});
}

std::optional<QString> writtenBy(const QString &writer)
{
    if (writer.isEmpty())
        return std::nullopt;
    return writer;
}

} // namespace PellarKit::Writers
