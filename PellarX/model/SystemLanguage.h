#pragma once

#include <QString>
#include <QStringList>

namespace PellarX {

// The system's language as a feed language code: "zh-Hant" or "zh-Hans" for
// Chinese, otherwise the language part of the first preferred language ("en"
// when there is none).
namespace SystemLanguage {

QString code();
// The same rule over a given list of preferred languages, first first.
QString code(const QStringList &preferred);

} // namespace SystemLanguage

} // namespace PellarX
