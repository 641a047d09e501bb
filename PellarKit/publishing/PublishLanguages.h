#pragma once

#include <QStringList>

namespace PellarKit {

// The language codes an article may be published in; the first eight are
// the interface languages, in their order.
const QStringList &publishLanguages();

// The name of a language code in the interface language, as ICU knows it;
// the code itself when ICU has no name for it.
QString languageName(const QString &code);

// The classification line of an article: the language's name, then the
// topics' names, joined by " · ".
QString classificationText(const QStringList &topics, const QString &language);

} // namespace PellarKit
