#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Who wrote a note: the user (the empty writer) or an outside assistant.
namespace PellarKit::Writers {

// "ChatGPT", "Claude", "Gemini", "DeepSeek", "Agent" (any other assistant or
// agent) and "" (the user), in the order a picker lists them.
const QStringList &all();

// Preselected until the user has chosen.
inline const QString initial = QStringLiteral("ChatGPT");

// The settings key under which a client remembers the last choice.
inline const QString storageKey = QStringLiteral("pellar.writer");

// The text shown for a writer in the interface language.
QString label(const QString &writer);

// The writer as the service takes it: absent for the user.
std::optional<QString> writtenBy(const QString &writer);

} // namespace PellarKit::Writers
