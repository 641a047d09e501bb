#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace PellarX {

// Work handed between views and the application model (a toast's undo, what
// a sign-in request continues with): no arguments, no result, never fails,
// runs on the main thread. An empty function means "no action". Whatever an
// action touches after a suspension it checks first, because the one who
// stored it may be gone by the time it runs.
using Action = std::function<QCoro::Task<void>()>;

} // namespace PellarX
