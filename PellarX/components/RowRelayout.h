#pragma once

class QStyledItemDelegate;

namespace PellarX {

// Has the item view that holds a row delegate place its rows again and
// repaint them: another reading face or appearance changes every row's
// height or colours, which the view would otherwise keep.
void relayoutRowsOf(const QStyledItemDelegate &delegate);

} // namespace PellarX
