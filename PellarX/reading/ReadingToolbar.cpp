/*
 * Builds and styles the three-button row and draws a thin line over a scrolled page. frame lays
 * out a whole view and calls row to place the buttons, which button makes beforehand. dress then
 * sets icons, tips and names; it stores finished results, so it has to run again after a change of
 * appearance, language or pixel ratio. ScrolledEdge needs no such calls: it follows its scroll
 * area's events and signals from creation on.
 */
#include "ReadingToolbar.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/SymbolIcon.h>

#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace PellarX::ReadingToolbar {

using PellarKit::L;

namespace {

// A child of the scroll area itself, not of the page, so it stays put.
class ScrolledEdge final : public QWidget {
public:
    explicit ScrolledEdge(QScrollArea &scroll)
        : QWidget(&scroll)
        , m_scroll(scroll)
    {
        setObjectName(QStringLiteral("reading.scrolledEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The viewport can move or resize without the scroll value changing, so its events are
        // watched to keep the line aligned.
        scroll.viewport()->installEventFilter(this);
        connect(scroll.verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrolledEdge::sync);
        connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this,
                qOverload<>(&QWidget::update));
        sync();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            sync();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), resolved(Palette::rule(), DesktopAppearance::shared().appearance()));
    }

private:
    void sync()
    {
        // The viewport's geometry is in the scroll area's coordinates, which this widget shares as
        // its child. The line is hidden at scroll value 0 and shown from 1 up; raise() keeps it
        // above the sibling viewport, which could cover it.
        const QRect viewport = m_scroll.viewport()->geometry();
        setGeometry(viewport.x(), viewport.y(), viewport.width(), 1);
        setVisible(m_scroll.verticalScrollBar()->value() > 0);
        raise();
    }
    QScrollArea &m_scroll;
};

} // namespace

QToolButton *button(const QString &objectName)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

void shareMenu(QToolButton &share, const QString &objectName, std::function<std::optional<QString>()> link,
               std::function<void()> copied)
{
    auto *menu = new QMenu(&share);
    if (!objectName.isEmpty())
        menu->setObjectName(objectName);
    share.setMenu(menu);
    // The entry is rebuilt each time the menu opens, so its text follows the current language, and
    // clear() deletes the previous action along with its connection. link() is asked only on the
    // click, so the link copied is the one that holds then.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, link = std::move(link), copied = std::move(copied)] {
        menu->clear();
        QObject::connect(menu->addAction(L("x.share.copy")), &QAction::triggered, menu, [link, copied] {
            const std::optional<QString> text = link();
            if (!text)
                return;
            QApplication::clipboard()->setText(*text);
            copied();
        });
    });
}

QHBoxLayout *row(QToolButton &back, QToolButton &share, QToolButton &more)
{
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 6, 12, 0);
    // button() set InstantPopup, under which pressing a button that has a menu opens the menu
    // instead of clicking; back must still click.
    back.setPopupMode(QToolButton::DelayedPopup);
    back.setVisible(false);
    toolbar->addWidget(&back);
    toolbar->addStretch(1);
    toolbar->addWidget(&share);
    toolbar->addWidget(&more);
    return toolbar;
}

// The scroll area is the new widget's parent and deletes it, so no pointer is kept.
void markScrolledEdge(QScrollArea &scroll) { new ScrolledEdge(scroll); }

void frame(QWidget &view, QToolButton &back, QToolButton &share, QToolButton &more, QLayout *content,
           std::function<void()> goBack)
{
    QHBoxLayout *toolbar = row(back, share, more);
    QObject::connect(&back, &QToolButton::clicked, &view, std::move(goBack));
    auto *outer = new QVBoxLayout(&view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(toolbar);
    // Stretch 1 gives the content the height that the row leaves over.
    outer->addLayout(content, 1);
}

void dress(QToolButton &back, QToolButton &share, QToolButton &more, double devicePixelRatio)
{
    const QColor ink = resolved(Palette::inkSoft(), DesktopAppearance::shared().appearance());
    back.setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("chevron.left"), 16, ink, devicePixelRatio)));
    share.setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("square.and.arrow.up"), 16, ink, devicePixelRatio)));
    more.setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("ellipsis.circle"), 16, ink, devicePixelRatio)));
    share.setToolTip(L("x.share"));
    share.setAccessibleName(L("x.share"));
    more.setToolTip(L("more"));
    more.setAccessibleName(L("more"));
}

} // namespace PellarX::ReadingToolbar
