/*
 * Stacks a header, a card and a footer in one column, and puts the rows into the card's own
 * layout. The card is a plain widget whose background is painted from an event filter installed
 * here. The two labels hold fixed colours in their palettes, so sync sets them again when the
 * appearance changes, while the card looks its colours up as it paints and needs only an update.
 */
#include "FormSection.h"

#include "SettingsLook.h"

#include <QEvent>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace PellarX {

FormSection::FormSection(QWidget *parent)
    : QWidget(parent)
    , m_header(SettingsLook::label(this, TextStyles::callout(QFont::DemiBold)))
    , m_card(new QWidget(this))
    , m_rows(new QVBoxLayout(m_card))
    , m_footer(SettingsLook::label(this, TextStyles::caption()))
{
    m_header->hide();
    m_footer->hide();
    m_footer->setWordWrap(true);
    m_rows->setContentsMargins(14, 12, 14, 12);
    m_rows->setSpacing(10);
    m_card->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_header);
    layout->addWidget(m_card);
    layout->addWidget(m_footer);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &FormSection::sync);
    sync();
}

void FormSection::setHeader(const QString &text)
{
    m_header->setText(text);
    // A hidden label takes neither height nor spacing in the column, so a section without a header
    // starts right at its card.
    m_header->setVisible(!text.isEmpty());
}

void FormSection::setFooter(const QString &text)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

void FormSection::addRow(QWidget *row) { m_rows->addWidget(row); }

// m_rows takes the layout over, and the widgets in it become children of the card.
void FormSection::addRow(QLayout *row) { m_rows->addLayout(row); }

void FormSection::clearRows()
{
    while (auto *item = m_rows->takeAt(0)) {
        if (auto *widget = item->widget())
            delete widget;
        else if (auto *layout = item->layout())
            delete layout;
        delete item;
    }
}

bool FormSection::eventFilter(QObject *watched, QEvent *event)
{
    // This runs before the card handles its own paint event. The base filter returns false, so the
    // event goes on, and the rows, as children, are painted over the background.
    if (watched == m_card && event->type() == QEvent::Paint) {
        const Appearance appearance = DesktopAppearance::shared().appearance();
        QPainter painter(m_card);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(m_card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(path, resolved(Palette::card(), appearance));
        painter.setPen(QPen(resolved(Palette::rule(), appearance), 1));
        painter.drawPath(path);
    }
    return QWidget::eventFilter(watched, event);
}

void FormSection::sync()
{
    SettingsLook::colour(*m_header, Palette::muted());
    SettingsLook::colour(*m_footer, Palette::muted());
    m_card->update();
}

} // namespace PellarX
