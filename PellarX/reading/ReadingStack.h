#pragma once

#include <QString>

class QScrollArea;
class QStackedLayout;
class QWidget;

// The content of an article or an author page: one widget for the state
// shown, swapped whole when the state changes.
namespace PellarX::ReadingStack {

// A frameless scroll area for the shown state that scrolls only up and down
// and always shows its vertical bar.
QScrollArea *scrollArea(const QString &objectName);
// Shows next in content in place of current, which goes once the event loop
// comes round; current becomes next.
void swapIn(QStackedLayout &content, QWidget *&current, QWidget *next);

} // namespace PellarX::ReadingStack
