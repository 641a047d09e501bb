#include "ReadingStack.h"

#include "ReadingToolbar.h"

#include <QScrollArea>
#include <QStackedLayout>

namespace PellarX::ReadingStack {

QScrollArea *scrollArea(const QString &objectName)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReadingToolbar::markScrolledEdge(*scroll);
    return scroll;
}

void swapIn(QStackedLayout &content, QWidget *&current, QWidget *next)
{
    content.addWidget(next);
    content.setCurrentWidget(next);
    if (current) {
        content.removeWidget(current);
        current->deleteLater();
    }
    current = next;
}

} // namespace PellarX::ReadingStack
