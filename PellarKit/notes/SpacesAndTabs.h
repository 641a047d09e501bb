#pragma once

#include <QString>
#include <QStringView>

// The blanks note texts trim around titles, keys and headings: spaces and
// tabs only, never line breaks or other white space.
namespace PellarKit::SpacesAndTabs {

// Whether c is a space or a tab.
inline bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without the spaces and tabs at either end.
QString trimmed(QStringView text);

} // namespace PellarKit::SpacesAndTabs
