/*
 * Flattens a text to one paragraph, lets QTextLayout break it at the given pixel width and returns
 * each line as its own trimmed string. Empty text, or a width or line limit of zero or less, gives
 * an empty list.
 */
#include "TextLines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace PellarX::TextLines {

QStringList wrap(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    // Line breaks in stranger text would only make rows uneven.
    QString flat = text;
    flat.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last line allowed takes all the text still left, not just its own share, so
        // elidedText has something to cut.
        if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < flat.size()) {
            const QFontMetrics metrics(font);
            lines.push_back(metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.push_back(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace PellarX::TextLines
