#pragma once

class QWidget;

namespace PellarX::ClosingKeys {

// Escape and the desktop's close-window keys (Ctrl+W) close a window that is
// not a dialog, as they do other windows of the desktop.
void install(QWidget &window);

} // namespace PellarX::ClosingKeys
