#pragma once

#include <QString>

#include <exception>
#include <functional>

class QScrollArea;
class QStackedLayout;
class QWidget;

// The content of an article or an author page: one widget for the state
// shown, swapped whole when the state changes.
namespace PellarX::ReadingStack {

enum class State { loading, failed, gone, shown };

// Shown with content, else gone for a "not found" failure, failed for
// another, loading without either.
State state(bool hasContent, const std::exception_ptr &failure);
// What a state other than shown shows: the placeholder, the not-found
// message, or the failure with a retry.
QWidget *stateView(State state, const std::exception_ptr &failure, std::function<void()> retry);

// A frameless scroll area for the shown state that scrolls only up and down
// and always shows its vertical bar.
QScrollArea *scrollArea(const QString &objectName);
// Shows next in content in place of current, which goes once the event loop
// comes round; current becomes next.
void swapIn(QStackedLayout &content, QWidget *&current, QWidget *next);

} // namespace PellarX::ReadingStack
