/*
 * Keeps a reading view's toolbar, page colour and content in step with its load state. syncFrame
 * refreshes the first two and reports whether the state changed; the caller then has new content
 * swapped in through showState or showContent. A failed load comes back through loadFailed, which
 * ends in a toast or in the derived view's sync.
 */
#include "ReadingFrame.h"

#include "ReadingToolbar.h"

#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/ErrorText.h>

#include <QShowEvent>
#include <QStackedLayout>
#include <QToolButton>

namespace PellarX {

ReadingFrame::ReadingFrame(AppModel &model, const QString &prefix, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_share(ReadingToolbar::button(prefix + QStringLiteral(".share")))
    , m_more(ReadingToolbar::button(prefix + QStringLiteral(".more")))
    , m_confirmation(new ConfirmationAlert(*this))
    , m_back(ReadingToolbar::button(prefix + QStringLiteral(".back")))
    , m_content(new QStackedLayout)
{
    setAutoFillBackground(true);
    // The action is read at each click, so setBack can replace it later without reconnecting.
    ReadingToolbar::frame(*this, *m_back, *m_share, *m_more, m_content, [this] {
        if (m_backAction.go)
            m_backAction.go();
    });
}

ReadingFrame::~ReadingFrame() { m_stop.request_stop(); }

void ReadingFrame::setBack(Back back)
{
    m_backAction = std::move(back);
    syncToolbar();
}

void ReadingFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncToolbar();
}

void ReadingFrame::syncBack()
{
    m_back->setVisible(m_backAction.available && m_backAction.available());
    ReadingToolbar::dress(*m_back, *m_share, *m_more, devicePixelRatioF());
}

bool ReadingFrame::syncFrame(State now)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, resolved(Palette::paper(), DesktopAppearance::shared().appearance()));
    setPalette(palette);
    syncToolbar();
    // m_shownState is empty at first and after forget(), and an empty optional equals no state, so
    // the next call returns true.
    if (m_shownState == now)
        return false;
    m_shownState = now;
    return true;
}

void ReadingFrame::showState(State now, std::function<void()> retry)
{
    showContent(ReadingStack::stateView(now, m_failure, std::move(retry)));
}

void ReadingFrame::showContent(QWidget *next) { ReadingStack::swapIn(*m_content, m_current, next); }

void ReadingFrame::loadFailed(std::exception_ptr error)
{
    if (hasContent()) {
        m_model.showToast(PellarKit::ErrorText::of(error));
        return;
    }
    // forget() must precede sync(): when a retry fails again the state is failed both times, and
    // syncFrame would otherwise return false and leave the old failure on screen.
    m_failure = error;
    forget();
    sync();
}

} // namespace PellarX
