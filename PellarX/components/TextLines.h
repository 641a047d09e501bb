#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Lays text out in at most a given number of lines of a width, the last
// one elided when the text goes on, for rows painted by delegates.
namespace PellarX::TextLines {

QStringList wrap(const QString &text, const QFont &font, int width, int maxLines);

} // namespace PellarX::TextLines
