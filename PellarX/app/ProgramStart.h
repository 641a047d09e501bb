#pragma once

namespace PellarX {

// The reader's start around its application object, shared by the program's
// entry and the start-up benchmark so that both start the same way.

// Before the application object exists: the web views' URL schemes, the web
// engine's sandbox setting and its shared GL contexts.
void prepareProgram();

// Right after the application object exists: names, desktop file and the
// window icon.
void describeProgram();

// Once the application object exists: scroll bars and indicators drawn as
// the reader draws them.
void styleProgram();

} // namespace PellarX
