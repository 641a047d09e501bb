/*
 * Decides which state a reading page is in and supplies the widgets for it. state picks the value
 * from what is loaded, stateView builds the widget that stands in while there is no content, and
 * scrollArea makes the frame for a loaded page. swapIn then puts the new widget in place and
 * retires its predecessor.
 */
#include "ReadingStack.h"

#include "ReadingToolbar.h"

#include <PellarX/components/ProblemView.h>
#include <PellarX/components/SkeletonPaper.h>
#include <PellarX/components/StateMessage.h>

#include <PellarKit/client/APIError.h>
#include <PellarKit/localization/L10n.h>

#include <QScrollArea>
#include <QStackedLayout>

namespace PellarX::ReadingStack {

using PellarKit::L;

State state(bool hasContent, const std::exception_ptr &failure)
{
    // Content wins over a failure, so a loaded page counts as shown even when a failure is
    // recorded.
    if (hasContent)
        return State::shown;
    if (failure)
        return PellarKit::APIError::isGone(failure) ? State::gone : State::failed;
    return State::loading;
}

QWidget *stateView(State state, const std::exception_ptr &failure, std::function<void()> retry)
{
    switch (state) {
    case State::gone:
        return new StateMessage(L("x.gone"), L("x.not.found"));
    case State::failed:
        return new ProblemView(failure, std::move(retry));
    case State::loading:
    case State::shown:
        break;
    }
    return new SkeletonPaper;
}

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
    // current is null on the first call. next must be a different widget, since current is deleted
    // here; deleteLater lets a button inside it finish its click handler first.
    if (current) {
        content.removeWidget(current);
        current->deleteLater();
    }
    current = next;
}

} // namespace PellarX::ReadingStack
