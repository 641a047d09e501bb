#pragma once

#include <QStringList>

// The fixed topic vocabulary an article is classified by.
namespace PellarKit::Topics {

// The 19 topic ids, in the order clients offer them.
const QStringList &all();

// The most topics one article may carry.
inline constexpr int max = 3;

// The topic's name in the interface language; an id no table knows gets a
// generic name, never its key.
QString name(const QString &id);

} // namespace PellarKit::Topics
