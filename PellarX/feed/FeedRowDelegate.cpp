/*
 * Measures and paints the feed rows. sizeHint() gives the view a row's height and paint() later
 * fills that height from the top, so both must use the same fonts, spacings and line limits, or
 * text is cut off or gaps appear. For articles both go through layoutArticle(); for the other
 * kinds the two switches have to be kept in step by hand. Row contents come from the model
 * directly, by row number, while focus and spinner phase come from the hooks in the context.
 */
#include "FeedRowDelegate.h"

#include "FeedListModel.h"

#include <PellarX/components/ArticleRow.h>
#include <PellarX/components/OnSelectedRow.h>
#include <PellarX/components/RowRelayout.h>
#include <PellarX/components/TextLines.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/PaperFont.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/look/TextStyles.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace PellarX {

namespace {

using Kind = FeedListModel::Kind;

constexpr int articleVerticalPadding = 6;
constexpr int articleSpacing = 5;
constexpr int chipSpacing = 6;
constexpr int headingTopPadding = 6;
constexpr int headingSpacing = 8;
constexpr int loadMorePadding = 10;
constexpr int spinnerSize = 16;
constexpr int noticeVerticalPadding = 8;

QFont titleFont(ContentLanguage language)
{
    return PaperFont::font(ReadingSettings::shared(), ArticleRow::titleSize, QFont::DemiBold, language);
}

QFont headingFont() { return ReadingFonts::serifFont(15, QFont::DemiBold); }

int lineHeight(const QFont &font) { return QFontMetrics(font).lineSpacing(); }

// The row's content box: inside the list's inset and the row's padding.
QRect contentRect(const QRect &row)
{
    // Only the sides are taken in; the vertical padding differs by kind of row and is added where
    // each is measured and painted.
    return row.adjusted(FeedRowDelegate::listInset + FeedRowDelegate::rowPadding, 0,
                        -(FeedRowDelegate::listInset + FeedRowDelegate::rowPadding), 0);
}

// What measuring and painting share for an article: the lines already wrapped to the content width
// and the total height, paddings included.
struct ArticleLayout {
    ArticleRow row;
    QStringList title;
    QStringList summary;
    int height = 0;
};

ArticleLayout layoutArticle(const PellarKit::XArticle &article, const std::optional<QString> &reader, int width)
{
    ArticleLayout layout{ArticleRow::make(article, reader), {}, {}, 0};
    layout.title
        = TextLines::wrap(layout.row.title, titleFont(layout.row.titleLanguage), width, ArticleRow::titleLines);
    if (layout.row.summary)
        layout.summary = TextLines::wrap(*layout.row.summary, TextStyles::callout(), width, ArticleRow::summaryLines);
    // Adds the parts in the order paint() draws them. With line heights of 16 for chips and meta,
    // 24 for the title and 20 for the summary, a row with a chip, two title lines and one summary
    // line takes 6 + 21 + 48 + 25 + 21 + 6 = 127.
    int height = articleVerticalPadding;
    // Both chips share one line, so it counts once for either or both, and not at all without
    // chips.
    if (layout.row.topicChip || layout.row.languageChip)
        height += lineHeight(TextStyles::caption(QFont::Medium)) + articleSpacing;
    height += static_cast<int>(layout.title.size()) * lineHeight(titleFont(layout.row.titleLanguage));
    if (!layout.summary.isEmpty())
        height += articleSpacing + static_cast<int>(layout.summary.size()) * lineHeight(TextStyles::callout());
    height += articleSpacing + lineHeight(TextStyles::caption());
    height += articleVerticalPadding;
    layout.height = height;
    return layout;
}

int wrappedHeight(const QString &text, const QFont &font, int width)
{
    // The limit of four lines must match the one paint() wraps notices and empty messages with.
    return static_cast<int>(TextLines::wrap(text, font, width, 4).size()) * lineHeight(font);
}

} // namespace

// Keeps a reference to the model, which must outlive the delegate.
FeedRowDelegate::FeedRowDelegate(const FeedListModel &model, Context context, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_context(std::move(context))
{
    // Another reading face wraps the titles anew: the list places its rows
    // again, or they would keep the heights of the old face.
    connect(&ReadingSettings::shared(), &ReadingSettings::readingFontChanged, this,
            [this] { relayoutRowsOf(*this); });
}

QSize FeedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row number is used on m_model itself, so the view has to show that model directly; a
    // sorting or filtering proxy would number its rows differently.
    const auto &row = m_model.row(index.row());
    const int width = contentRect(option.rect).width();
    switch (row.kind) {
    case Kind::Article:
        return {option.rect.width(), layoutArticle(row.article, m_model.readerLanguage, width).height};
    case Kind::Heading:
        // The hint doesn't count: it is elided to fit beside the title, never wrapped.
        return {option.rect.width(), headingTopPadding + lineHeight(headingFont()) + 4};
    case Kind::Notice:
    case Kind::Empty:
        return {option.rect.width(), 2 * noticeVerticalPadding + wrappedHeight(row.text, TextStyles::callout(), width)};
    case Kind::LoadMore:
        return {option.rect.width(), 2 * loadMorePadding + spinnerSize};
    }
    return {};
}

void FeedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto &row = m_model.row(index.row());
    const auto scheme = DesktopAppearance::shared().appearance();
    const bool selected = option.state.testFlag(QStyle::State_Selected) && row.kind == Kind::Article;
    const bool focused = m_context.listFocused ? m_context.listFocused() : false;
    // Article text takes its colours from look, while the fill below stays in the desktop's
    // scheme; that the two differ is what picks the accent fill.
    const auto look = OnSelectedRow::appearance(selected, focused, true, scheme);
    const QRect content = contentRect(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        // The accent marks the selection of the focused list; elsewhere a
        // neutral fill keeps it visible without calling for attention.
        const QColor fill = look != scheme ? resolved(Palette::accent(), scheme) : resolved(Palette::fill(), scheme);
        QPainterPath path;
        // One pixel is left free above and below, so the fills of neighbouring rows would stay two
        // pixels apart.
        path.addRoundedRect(QRectF(option.rect.adjusted(listInset, 1, -listInset, -1)), 8, 8);
        painter->fillPath(path, fill);
    }

    switch (row.kind) {
    case Kind::Article: {
        // Laid out anew at the current width, so the height the view reserved fits only if it was
        // measured at the same width.
        const auto layout = layoutArticle(row.article, m_model.readerLanguage, content.width());
        int y = option.rect.top() + articleVerticalPadding;
        if (layout.row.topicChip || layout.row.languageChip) {
            const QFont chip = TextStyles::caption(QFont::Medium);
            const int h = lineHeight(chip);
            painter->setPen(resolved(Palette::muted(), look));
            if (layout.row.topicChip) {
                painter->setFont(chip);
                // The topic chip keeps to the left half less the spacing: at a content width of
                // 300 it is elided to 144, and the language chip's half begins at 150.
                painter->drawText(QRect(content.left(), y, content.width() / 2, h), Qt::AlignLeft | Qt::AlignVCenter,
                                  QFontMetrics(chip).elidedText(*layout.row.topicChip, Qt::ElideRight,
                                                                content.width() / 2 - chipSpacing));
            }
            if (layout.row.languageChip) {
                painter->setFont(TextStyles::caption2());
                painter->drawText(QRect(content.left() + content.width() / 2, y, content.width() / 2, h),
                                  Qt::AlignRight | Qt::AlignVCenter, *layout.row.languageChip);
            }
            y += h + articleSpacing;
        }
        const QFont title = titleFont(layout.row.titleLanguage);
        painter->setFont(title);
        painter->setPen(resolved(Palette::ink(), look));
        for (const auto &line : layout.title) {
            painter->drawText(QRect(content.left(), y, content.width(), lineHeight(title)),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight(title);
        }
        if (!layout.summary.isEmpty()) {
            y += articleSpacing;
            painter->setFont(TextStyles::callout());
            painter->setPen(resolved(Palette::inkSoft(), look));
            for (const auto &line : layout.summary) {
                painter->drawText(QRect(content.left(), y, content.width(), lineHeight(TextStyles::callout())),
                                  Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lineHeight(TextStyles::callout());
            }
        }
        y += articleSpacing;
        const QFont meta = TextStyles::caption();
        painter->setFont(meta);
        painter->setPen(resolved(Palette::muted(), look));
        painter->drawText(QRect(content.left(), y, content.width(), lineHeight(meta)), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(meta).elidedText(layout.row.meta, Qt::ElideRight, content.width()));
        break;
    }
    case Kind::Heading: {
        const QFont title = headingFont();
        const int y = option.rect.top() + headingTopPadding;
        const int h = lineHeight(title);
        painter->setFont(title);
        painter->setPen(resolved(Palette::ink(), scheme));
        const int titleWidth = QFontMetrics(title).horizontalAdvance(row.text);
        painter->drawText(QRect(content.left(), y, titleWidth + 1, h), Qt::AlignLeft | Qt::AlignBottom, row.text);
        if (!row.hint.isEmpty()) {
            const QFont hint = TextStyles::caption();
            const int left = content.left() + titleWidth + headingSpacing;
            // Negative when the title leaves no room: with a content width of 200 and a title of
            // 210 it is 199 - 218 = -19, so the width is raised to 0 before eliding.
            const int available = content.right() - left;
            // Both texts share the first baseline.
            const int baseline = y + QFontMetrics(title).ascent();
            painter->setFont(hint);
            painter->setPen(resolved(Palette::muted(), scheme));
            painter->drawText(QPoint(left, baseline),
                              QFontMetrics(hint).elidedText(row.hint, Qt::ElideRight, std::max(0, available)));
        }
        break;
    }
    case Kind::Notice:
    case Kind::Empty: {
        const QFont font = TextStyles::callout();
        painter->setFont(font);
        painter->setPen(resolved(Palette::muted(), scheme));
        int y = option.rect.top() + noticeVerticalPadding;
        for (const auto &line : TextLines::wrap(row.text, font, content.width(), 4)) {
            painter->drawText(QRect(content.left(), y, content.width(), lineHeight(font)),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight(font);
        }
        break;
    }
    case Kind::LoadMore: {
        // Without the hook the spinner stands still with its first spoke leading.
        const double phase = m_context.spinnerPhase ? m_context.spinnerPhase() : 0;
        // Centred across the row, below the top padding that sizeHint() counts on both sides of
        // the spinner: 10 + 16 + 10 = 36.
        const QRectF box(option.rect.center().x() - spinnerSize / 2.0, option.rect.top() + loadMorePadding, spinnerSize,
                         spinnerSize);
        QColor colour = resolved(Palette::muted(), scheme);
        // Twelve spokes, the leading one darkest, turning with the phase.
        const int lead = static_cast<int>(std::floor(phase * 12)) % 12;
        painter->translate(box.center());
        for (int spoke = 0; spoke < 12; ++spoke) {
            // Steps behind the leading spoke; adding 12 keeps the remainder from going negative.
            // At phase 0.5 the lead is 6: spoke 6 is opaque, spoke 5 has alpha 12/13, and spoke 7,
            // at age 11, has 2/13.
            const int age = (lead - spoke + 12) % 12;
            colour.setAlphaF(1.0 - age / 13.0);
            painter->setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(0, -spinnerSize * 0.25), QPointF(0, -spinnerSize * 0.48));
            // The same upright line is drawn each time and the painter turned by 30 degrees, so
            // twelve steps close the circle.
            painter->rotate(30);
        }
        break;
    }
    }
    // Undoes the shift and rotation of the spinner too, which would otherwise carry over to
    // whatever is painted next with this painter.
    painter->restore();
}

} // namespace PellarX
