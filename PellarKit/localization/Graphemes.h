#pragma once

#include <QString>
#include <QStringView>

// User-perceived characters: grapheme clusters, as ICU's character break
// rules find them.
namespace PellarKit::Graphemes {

// The first `count` characters of `text`; the whole text when it has no more.
// An emoji made of several scalars, or a letter with its combining marks,
// counts as one and is never cut.
QString first(QStringView text, qsizetype count);

} // namespace PellarKit::Graphemes
