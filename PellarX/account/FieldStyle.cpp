#include "FieldStyle.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <QLineEdit>

namespace PellarX::FieldStyle {

namespace {

QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

void style(QLineEdit &field)
{
    const Appearance appearance = DesktopAppearance::shared().appearance();
    field.setStyleSheet(QStringLiteral("QLineEdit { padding: 0 12px; border: 1px solid %1; border-radius: 8px;"
                                       " background: %2; color: %3; selection-background-color: %4; }")
                            .arg(css(resolved(Palette::border(), appearance)),
                                 css(resolved(Palette::card(), appearance)), css(resolved(Palette::ink(), appearance)),
                                 css(resolved(Palette::fill(), appearance))));
}

} // namespace

void apply(QLineEdit &field, int height)
{
    field.setMinimumHeight(height);
    field.setFrame(false);
    style(field);
    QObject::connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, &field,
                     [target = &field] { style(*target); });
}

} // namespace PellarX::FieldStyle
