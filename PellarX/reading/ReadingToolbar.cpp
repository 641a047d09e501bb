#include "ReadingToolbar.h"

#include <PellarX/shell/DesktopAppearance.h>
#include <PellarX/shell/Palette.h>
#include <PellarX/shell/SymbolIcon.h>

#include <PellarKit/localization/L10n.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

namespace PellarX::ReadingToolbar {

using PellarKit::L;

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

QHBoxLayout *row(QToolButton &back, QToolButton &share, QToolButton &more)
{
    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 6, 12, 0);
    back.setPopupMode(QToolButton::DelayedPopup);
    back.setVisible(false);
    toolbar->addWidget(&back);
    toolbar->addStretch(1);
    toolbar->addWidget(&share);
    toolbar->addWidget(&more);
    return toolbar;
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
