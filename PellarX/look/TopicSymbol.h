#pragma once

#include <QString>

namespace PellarX {

// The symbol a topic shows in the sidebar, by exact topic id; "globe" for
// every id without one of its own.
QString topicSymbol(const QString &topicId);

} // namespace PellarX
