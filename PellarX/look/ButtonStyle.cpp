/*
 * Draws push buttons in one of two roles and leaves every other control to the base style. apply()
 * gives a button the shared style object of its role and the matching font, size and cursor;
 * drawControl() then takes the colours from the current appearance at each paint, so an appearance
 * change needs only the update() that apply() connects.
 */
#include "ButtonStyle.h"

#include "DesktopAppearance.h"
#include "Palette.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>

namespace PellarX {

ButtonStyle::ButtonStyle(Role role)
    : m_role(role)
{
}

ButtonStyle &ButtonStyle::shared(Role role)
{
    static const auto make = [](Role made) {
        auto *style = new ButtonStyle(made);
        // QWidget::setStyle() does not take ownership, so the application object owns the two
        // styles. It must therefore exist before the first call.
        style->setParent(qApp);
        return style;
    };
    static ButtonStyle *primary = make(Role::primary);
    static ButtonStyle *secondary = make(Role::secondary);
    return role == Role::primary ? *primary : *secondary;
}

void ButtonStyle::apply(QPushButton &button, Role role)
{
    button.setStyle(&shared(role));
    QFont font = button.font();
    font.setPixelSize(13);
    font.setWeight(role == Role::primary ? QFont::DemiBold : QFont::Medium);
    button.setFont(font);
    button.setMinimumHeight(minimumHeight);
    button.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button.setCursor(Qt::PointingHandCursor);
    QObject::connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, &button,
                     [target = &button] { target->update(); });
}

void ButtonStyle::markDestructive(QPushButton &button)
{
    // The colour is resolved once, here, and stored in the button's palette; a later appearance
    // change does not alter it until this is called again.
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, resolved(Palette::error(), DesktopAppearance::shared().appearance()));
    button.setPalette(palette);
}

double ButtonStyle::opacity(Role role, bool enabled, bool pressed)
{
    // Tested before the pressed state, so a disabled primary button is at 0.45 even when it is
    // also pressed or checked.
    if (!enabled && role == Role::primary)
        return 0.45;
    return pressed ? 0.75 : 1;
}

void ButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const Appearance appearance = DesktopAppearance::shared().appearance();
    const bool primary = m_role == Role::primary;
    const QColor fill = resolved(primary ? Palette::accent() : Palette::card(), appearance);
    const QColor text = resolved(primary ? Palette::onAccent() : Palette::ink(), appearance);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // State_On counts as pressed, so a checked button keeps the faded look.
    painter->setOpacity(painter->opacity()
                        * opacity(m_role, option->state & State_Enabled, option->state & (State_Sunken | State_On)));
    // The half-pixel inset keeps the one-pixel border on whole pixels and within the button.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, cornerRadius, cornerRadius);
    painter->fillPath(path, fill);
    if (!primary) {
        QPen pen(resolved(Palette::border(), appearance), 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->drawPath(path);
    }
    const QFont font = widget ? widget->font() : painter->font();
    painter->setFont(font);
    painter->setPen(text);
    const QRect room = option->rect.adjusted(10, 0, -10, 0);
    if (button->icon.isNull()) {
        painter->drawText(room, Qt::AlignCenter | Qt::TextSingleLine, button->text);
    } else {
        // The symbol before the label, the two centred together.
        constexpr int spacing = 6;
        const QSize symbol = button->iconSize;
        // Only the label gives way when space is short: the symbol and the gap keep their size,
        // and qMax() stops the width left for the text from going negative.
        const QString label = QFontMetrics(font).elidedText(button->text, Qt::ElideRight,
                                                            qMax(0, room.width() - symbol.width() - spacing));
        const int labelWidth = QFontMetrics(font).horizontalAdvance(label);
        // Half of what the symbol, gap and label leave free goes before them. With a room 180
        // wide, a 16-pixel symbol and a label of 58, that is (180 - 16 - 6 - 58) / 2 = 50, and the
        // label starts 22 pixels after the symbol does.
        const int left = room.left() + (room.width() - symbol.width() - spacing - labelWidth) / 2;
        button->icon.paint(painter, QRect(QPoint(left, room.center().y() - symbol.height() / 2 + 1), symbol));
        painter->drawText(QRect(left + symbol.width() + spacing, room.top(), labelWidth + 1, room.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
    painter->restore();
}

QSize ButtonStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                    const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Raises the height the base style asks for but never lowers it, so a larger font or icon
    // still fits.
    if (type == CT_PushButton)
        result.setHeight(qMax(result.height(), minimumHeight));
    return result;
}

} // namespace PellarX
