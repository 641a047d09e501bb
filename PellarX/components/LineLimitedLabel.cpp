#include "LineLimitedLabel.h"

#include "TextLines.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace PellarX {

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_maxLines(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QStringList LineLimitedLabel::lines(int width) const { return TextLines::wrap(m_text, font(), width, m_maxLines); }

int LineLimitedLabel::heightOf(int lineCount) const
{
    const QFontMetrics metrics = fontMetrics();
    return lineCount <= 0 ? 0 : metrics.height() + (lineCount - 1) * metrics.lineSpacing();
}

int LineLimitedLabel::heightForWidth(int width) const { return heightOf(std::max<qsizetype>(1, lines(width).size())); }

QSize LineLimitedLabel::sizeHint() const
{
    // One line when there is room for it; layouts ask heightForWidth for
    // the rest.
    return {fontMetrics().horizontalAdvance(m_text), heightOf(1)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, heightOf(1)};
}

void LineLimitedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const QStringList shown = lines(width());
    // Centred in the height the layout gave, which may be more than the
    // lines need.
    int y = std::max(0, (height() - heightOf(int(shown.size()))) / 2);
    for (const QString &line : shown) {
        // Drawn as plain text: the version comes from the service.
        painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        y += metrics.lineSpacing();
    }
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace PellarX
