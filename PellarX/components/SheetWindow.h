#pragma once

class QDialog;
class QString;
class QWidget;

// Sheets and alerts: dialogs of the window their parent is in.
namespace PellarX::SheetWindow {

// Modal for that window alone, in the middle of it whenever it opens or
// changes size, titled for what it asks, and with a close button but no
// minimise or maximise button.
void prepare(QDialog &dialog, const QString &title);

// Places a top-level window in the middle of another when it next opens,
// kept on the screen that window is on.
void centreOnOpening(QWidget &window, const QWidget &over);

} // namespace PellarX::SheetWindow
