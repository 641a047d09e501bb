#pragma once

#include <QByteArray>

namespace PellarX {

// Every URL scheme the reader's web views serve: the renderer's page and
// font schemes and the browser sign-in's callback. The web engine honours
// only schemes registered before the application object exists, so the
// program's entry (and the tests' main) call this first thing.
void registerUrlSchemes();

// The scheme a browser sign-in ends on: "com.tolvane.pellar://...".
QByteArray callbackScheme();

} // namespace PellarX
