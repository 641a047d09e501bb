/*
 * Paints push buttons through ButtonPainting with colours resolved for the current appearance at
 * each paint, and leaves other elements to the base style. apply() is the way in: it puts the one
 * shared style on a button and prepares the button for it.
 */
#include "SecondaryButtonStyle.h"

#include "ButtonPainting.h"
#include "DesktopAppearance.h"
#include "Palette.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace PellarX {

SecondaryButtonStyle &SecondaryButtonStyle::shared()
{
    static SecondaryButtonStyle *style = [] {
        auto *made = new SecondaryButtonStyle;
        // The application deletes the style, so the first call has to come after the QApplication
        // is created, and none may follow its destruction.
        made->setParent(qApp);
        return made;
    }();
    return *style;
}

void SecondaryButtonStyle::apply(QPushButton &button)
{
    // setStyle takes no ownership, which is what allows many buttons to share one object.
    button.setStyle(&shared());
    ButtonPainting::prepare(button, QFont::Medium);
}

double SecondaryButtonStyle::opacity(bool enabled, bool pressed)
{
    // A disabled secondary button keeps its full strength.
    Q_UNUSED(enabled);
    return pressed ? 0.75 : 1;
}

void SecondaryButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const Appearance appearance = DesktopAppearance::shared().appearance();
    const bool enabled = option->state & State_Enabled;
    // A checked button counts as pressed, so it stays at 0.75 opacity until it is unchecked.
    const bool pressed = option->state & (State_Sunken | State_On);
    ButtonPainting::paint(*painter, option->rect,
                          {resolved(Palette::card(), appearance), resolved(Palette::border(), appearance),
                           resolved(Palette::ink(), appearance), opacity(enabled, pressed)},
                          button->text, widget ? widget->font() : painter->font());
}

QSize SecondaryButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                             const QWidget *widget) const
{
    // Only the height is raised to the minimum; a taller result and the width stay as the base
    // style measured them.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_PushButton)
        result.setHeight(qMax(result.height(), ButtonPainting::minimumHeight));
    return result;
}

} // namespace PellarX
