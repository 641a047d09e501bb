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

// A borderless button drawn as a link in the accent ink.
inline void styleAsLink(QPushButton &button)
{
    button.setFlat(true);
    button.setCursor(Qt::PointingHandCursor);
    button.setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }"
                                        "QPushButton:hover { text-decoration: underline; }")
                             .arg(resolved(Palette::inkSoft(), DesktopAppearance::shared().appearance()).name()));
}

} // namespace PellarX::SettingsLook
