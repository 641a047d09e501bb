/*
 * A push button that shortens its label to the width it is given. The full text is kept apart from
 * the visible one, and each change of text, size, font or style elides anew from the full text.
 */
#include "ElidingButton.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace PellarX {

ElidingButton::ElidingButton(QWidget *parent)
    : QPushButton(parent)
{
}

void ElidingButton::setFullText(const QString &text)
{
    if (text == m_fullText && !this->text().isEmpty() == !text.isEmpty())
        return;
    m_fullText = text;
    elide();
    updateGeometry();
}

QSize ElidingButton::minimumSizeHint() const
{
    // Any width will do: the label gives way.
    return {0, QPushButton::minimumSizeHint().height()};
}

// No width is asked for, so the layout decides it and a shortened label cannot feed back into the
// size.
QSize ElidingButton::sizeHint() const { return {0, QPushButton::sizeHint().height()}; }

void ElidingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ElidingButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

// With 100 pixels of contents and a 16-pixel icon, the text gets 100 - 20 - 4 = 76.
void ElidingButton::elide()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    if (!icon().isNull())
        room -= iconSize().width() + 4;
    // Labels are drawn with a little room on either side.
    room -= 4;
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, room));
    setText(shown);
    // The tooltip appears only when something was cut.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace PellarX
