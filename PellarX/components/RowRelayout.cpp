/*
 * Takes the view from the delegate's parent, so a delegate parented elsewhere is left alone.
 */
#include "RowRelayout.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace PellarX {

void relayoutRowsOf(const QStyledItemDelegate &delegate)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(delegate.parent())) {
        view->doItemsLayout();
        view->viewport()->update();
    }
}

} // namespace PellarX
