#pragma once

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/TextStyles.h>

#include <QLabel>
#include <QPushButton>

namespace PellarX::SettingsLook {

// A plain-text label in one of the palette's colours and a text style.
inline QLabel *label(QWidget *parent, const QFont &font, const char *objectName = nullptr)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (objectName)
        label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

inline void colour(QWidget &widget, const Scrivlet::MarkdownColor &color,
                   QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget.palette();
    palette.setColor(role, resolved(color, DesktopAppearance::shared().appearance()));
    widget.setPalette(palette);
}

// A borderless button drawn as a link: underlined, in the accent ink, ink
// while the pointer is on it.
inline void styleAsLink(QPushButton &button)
{
    const Appearance appearance = DesktopAppearance::shared().appearance();
    button.setFlat(true);
    button.setCursor(Qt::PointingHandCursor);
    QFont font = button.font();
    font.setUnderline(true);
    button.setFont(font);
    button.setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }"
                                        "QPushButton:hover { color: %2; }")
                             .arg(resolved(Palette::inkSoft(), appearance).name(),
                                  resolved(Palette::ink(), appearance).name()));
}

} // namespace PellarX::SettingsLook
