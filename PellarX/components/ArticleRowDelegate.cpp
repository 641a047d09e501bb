/*
 * Measures and paints article rows. Both paths build an ArticleRow from the index and pass it
 * through layout(), which fixes every rectangle and line break; sizeHint() takes the height from
 * the result and paintRow() draws into its rectangles. The two agree only while they use the same
 * width, fonts and inset. Cards skip the model and call layout() and paintRow() directly.
 */
#include "ArticleRowDelegate.h"

#include "ArticleListModel.h"
#include "OnSelectedRow.h"
#include "RowRelayout.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/PaperFont.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/TextStyles.h>

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace PellarX {

// Falls back to the shared settings when none are passed. The settings are held by reference, so
// they must outlive the delegate.
ArticleRowDelegate::ArticleRowDelegate(QObject *parent, ReadingSettings *settings)
    : QStyledItemDelegate(parent)
    , m_settings(settings ? *settings : ReadingSettings::shared())
{
    // Another face or appearance changes every row's height or colours.
    const auto relayout = [this] { relayoutRowsOf(*this); };
    connect(&m_settings, &ReadingSettings::readingFontChanged, this, relayout);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, relayout);
}

// Unlike the other fonts this one depends on the reading settings and on the title's language, so
// it cannot be static.
QFont ArticleRowDelegate::titleFont(ContentLanguage language) const
{
    return PaperFont::font(m_settings, ArticleRow::titleSize, QFont::DemiBold, language);
}

QFont ArticleRowDelegate::chipFont() { return TextStyles::caption(QFont::Medium); }
QFont ArticleRowDelegate::languageChipFont() { return TextStyles::caption2(); }
QFont ArticleRowDelegate::summaryFont() { return TextStyles::callout(); }
QFont ArticleRowDelegate::metaFont() { return TextStyles::caption(); }

// Lets QTextLayout find the breaks until maxLines - 1 lines are taken, then elides whatever is
// left into the last one. With maxLines 2, a text that fits one line returns one entry; a longer
// one returns its first line and the elided rest. Empty text, or no width or lines to fill,
// returns an empty list.
QStringList ArticleRowDelegate::wrapped(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QString single = text;
    // A line feed becomes a space of the same length, so the text flows on and positions in it are
    // unchanged.
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(single, font);
    QTextOption option;
    // A word wider than the row is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int start = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line's length is known only after its width is set.
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest, elided.
            const QFontMetricsF metrics(font);
            // The elision starts from the remaining text, not from this line's own part, because
            // only then does the ellipsis appear when more follows.
            lines.append(metrics.elidedText(single.mid(start).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(single.mid(line.textStart(), line.textLength()).trimmed());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

// Stacks the parts from top to bottom, with y as the running offset from the row's top edge.
// Rectangles are relative to the row, not to the view. Heights are rounded up so that fractional
// font metrics do not cut off the text.
ArticleRowDelegate::Layout ArticleRowDelegate::layout(const ArticleRow &row, int width) const
{
    Layout result;
    const double left = m_inset;
    const double inner = qMax(0, width - 2 * m_inset);
    double y = verticalPadding;

    if (row.topicChip || row.languageChip) {
        const QFontMetricsF chip(chipFont());
        const QFontMetricsF language(languageChipFont());
        const double height
            = std::ceil(qMax(row.topicChip ? chip.height() : 0.0, row.languageChip ? language.height() : 0.0));
        double languageWidth = 0;
        if (row.languageChip) {
            // The language chip takes its width first and the topic gets the rest. At width 300
            // and inset 12 the inner width is 276; a language chip 50 wide starts at 238 and
            // leaves the topic 276 - 50 - 6 = 220.
            languageWidth = qMin(inner, language.horizontalAdvance(*row.languageChip));
            result.languageChip = QRectF(left + inner - languageWidth, y, languageWidth, height);
        }
        if (row.topicChip) {
            const double room = qMax(0.0, inner - languageWidth - (row.languageChip ? chipSpacing : 0));
            result.topicChip = QRectF(left, y, qMin(room, chip.horizontalAdvance(*row.topicChip)), height);
        }
        y += height + spacing;
    }

    const QFont title = titleFont(row.titleLanguage);
    result.titleLines = wrapped(row.title, title, inner, ArticleRow::titleLines);
    // An empty title wraps to no lines but still keeps the height of one.
    const double titleHeight = std::ceil(QFontMetricsF(title).lineSpacing() * qMax(1, int(result.titleLines.size())));
    result.title = QRectF(left, y, inner, titleHeight);
    y += titleHeight + spacing;

    if (row.summary) {
        const QFont summary = summaryFont();
        result.summaryLines = wrapped(*row.summary, summary, inner, ArticleRow::summaryLines);
        const double height = std::ceil(QFontMetricsF(summary).lineSpacing() * result.summaryLines.size());
        result.summary = QRectF(left, y, inner, height);
        y += height + spacing;
    }

    const QFontMetricsF meta(metaFont());
    result.meta = meta.elidedText(row.meta, Qt::ElideRight, inner);
    result.metaRect = QRectF(left, y, inner, std::ceil(meta.height()));
    y += result.metaRect.height() + verticalPadding;
    result.height = static_cast<int>(std::ceil(y));
    return result;
}

// Lays the row out again for the rectangle's width and shifts the painter to its corner, since the
// layout's rectangles start at zero. The painter is restored afterwards, so the caller's pen, font
// and origin survive.
void ArticleRowDelegate::paintRow(QPainter &painter, const QRect &rect, const ArticleRow &row,
                                  Appearance appearance) const
{
    const Layout parts = layout(row, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    const auto lines = [&painter](const QStringList &texts, const QFont &font, const QRectF &area) {
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        double y = area.top();
        for (const QString &text : texts) {
            // Steps by the same line spacing that layout() multiplied by the number of lines, so
            // the text fills exactly the height reserved for it.
            painter.drawText(QRectF(area.left(), y, area.width(), metrics.lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            y += metrics.lineSpacing();
        }
    };
    const auto colour = [appearance](const Scrivlet::MarkdownColor &color) { return resolved(color, appearance); };

    painter.setPen(colour(Palette::muted()));
    if (parts.topicChip) {
        // The font must be the one layout() measured with, or the chip's text would not match its
        // rectangle.
        painter.setFont(chipFont());
        painter.drawText(
            *parts.topicChip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(chipFont()).elidedText(*row.topicChip, Qt::ElideRight, parts.topicChip->width()));
    }
    if (parts.languageChip) {
        painter.setFont(languageChipFont());
        painter.drawText(*parts.languageChip, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(languageChipFont())
                             .elidedText(*row.languageChip, Qt::ElideRight, parts.languageChip->width()));
    }
    painter.setPen(colour(Palette::ink()));
    lines(parts.titleLines, titleFont(row.titleLanguage), parts.title);
    if (parts.summary) {
        painter.setPen(colour(Palette::inkSoft()));
        lines(parts.summaryLines, summaryFont(), *parts.summary);
    }
    painter.setPen(colour(Palette::muted()));
    painter.setFont(metaFont());
    painter.drawText(parts.metaRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts.meta);
    painter.restore();
}

void ArticleRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant value = index.data(ArticleListModel::ArticleRole);
    // An index that carries no article is left to the standard delegate, here and in sizeHint().
    if (!value.canConvert<PellarKit::XArticle>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant reader = index.data(ArticleListModel::ReaderRole);
    const ArticleRow row = ArticleRow::make(value.value<PellarKit::XArticle>(),
                                            reader.isValid() ? std::optional(reader.toString()) : std::nullopt);
    const Appearance scheme = DesktopAppearance::shared().appearance();
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.widget && option.widget->hasFocus();
    const bool active = option.state & QStyle::State_Active;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 6, 6);
        // The accent needs both the list's focus and an active window; a selected row lacking
        // either gets the neutral fill.
        painter->fillPath(path, resolved(focused && active ? Palette::accent() : Palette::fill(), scheme));
    }
    // The texts may need another appearance than the desktop's to stay readable on the selection's
    // fill.
    paintRow(*painter, option.rect, row, OnSelectedRow::appearance(selected, focused, active, scheme));
    painter->restore();
}

QSize ArticleRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant value = index.data(ArticleListModel::ArticleRole);
    if (!value.canConvert<PellarKit::XArticle>())
        return QStyledItemDelegate::sizeHint(option, index);
    const QVariant reader = index.data(ArticleListModel::ReaderRole);
    const ArticleRow row = ArticleRow::make(value.value<PellarKit::XArticle>(),
                                            reader.isValid() ? std::optional(reader.toString()) : std::nullopt);
    int width = option.rect.width();
    // The viewport's width is preferred to the option's rectangle, which need not hold the row's
    // final width while a view is still asking for sizes.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // Before the view has a width, a plausible one keeps the text from wrapping to nothing.
    if (width <= 0)
        width = 320;
    return {width, layout(row, width).height};
}

} // namespace PellarX
