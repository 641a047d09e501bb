#pragma once

#include <QString>

namespace PellarKit {

// The estimated reading time of a Markdown text in whole minutes, at least 1:
// 230 words or 400 CJK characters a minute, code counted at a tenth.
int readingMinutes(const QString &text);

} // namespace PellarKit
