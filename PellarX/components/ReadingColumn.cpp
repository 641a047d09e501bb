/*
 * Places one child widget by hand and answers the parent layout's size questions on its behalf.
 * contentFrame() holds the width rule that heightForWidth() measures with and resizeEvent() places
 * by, so the height asked for matches the width the content gets.
 */
#include "ReadingColumn.h"

#include <QEvent>
#include <QResizeEvent>

namespace PellarX {

ReadingColumn::ReadingColumn(int maxWidth, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_maxWidth(maxWidth)
    , m_content(content)
{
    setObjectName(QStringLiteral("readingColumn"));
    content->setParent(this);
    // The content is placed by hand, not by a layout: when its own layout
    // asks for another size, the column's size changes with it.
    content->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

bool ReadingColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The event is only observed; swallowing it would keep the content's own layout from reacting.
    return QWidget::eventFilter(watched, event);
}

// A column 1000 wide with maxWidth 720 has 912 available, so the content is 720 wide at x 140. At
// 60 wide nothing is available, and the width is 0, not negative.
QRect ReadingColumn::contentFrame(int columnWidth, int columnHeight, int maxWidth)
{
    const int available = qMax(0, columnWidth - 2 * sidePadding);
    const int width = qMin(maxWidth, available);
    const int x = sidePadding + (available - width) / 2;
    return {x, 0, width, columnHeight};
}

QSize ReadingColumn::sizeHint() const
{
    const QSize inner = m_content->sizeHint();
    const int width = qMin(m_maxWidth, qMax(inner.width(), 0)) + 2 * sidePadding;
    return {width, heightForWidth(width)};
}

QSize ReadingColumn::minimumSizeHint() const
{
    return {2 * sidePadding + qMin(m_maxWidth, m_content->minimumSizeHint().width()), 0};
}

int ReadingColumn::heightForWidth(int width) const
{
    const int inner = contentFrame(width, 0, m_maxWidth).width();
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(inner) : m_content->sizeHint().height();
}

void ReadingColumn::resizeEvent(QResizeEvent *event)
{
    m_content->setGeometry(contentFrame(event->size().width(), event->size().height(), m_maxWidth));
    QWidget::resizeEvent(event);
}

} // namespace PellarX
