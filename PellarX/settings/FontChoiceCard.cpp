/*
 * Draws a clickable card by hand: a sample, a title and a wrapped note inside a rounded outline.
 * sizeHint adds up the same paddings, gaps and fonts that paintEvent walks down, so a change to
 * one has to be made in the other. Being chosen is separate from the button's checked state: it
 * changes through setSelected alone, and shows in the outline.
 */
#include "FontChoiceCard.h"

#include "SettingsLook.h"

#include <PellarX/look/PaperFont.h>

#include <PellarKit/localization/L10n.h>

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

namespace PellarX {

using PellarKit::L;

namespace {

constexpr int sidePadding = 12;
constexpr int verticalPadding = 10;
constexpr int sampleHeight = 38;

QString titleKey(ReadingFont font) { return QStringLiteral("settings.font.") + font.rawValue(); }

} // namespace

FontChoiceCard::FontChoiceCard(ReadingFont font, QWidget *parent)
    : QAbstractButton(parent)
    , m_font(font)
{
    setObjectName(QStringLiteral("fontCard.") + font.rawValue());
    // A click only emits the button's signals; m_selected stays as it is until setSelected is
    // called.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FontChoiceCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // The state in this event names what has changed, not the new value, so the flag is set when
    // the card is deselected too.
    QAccessible::State state;
    state.selected = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize FontChoiceCard::sizeHint() const
{
    const QFontMetrics title(TextStyles::callout(QFont::DemiBold));
    const QFontMetrics note(TextStyles::caption());
    const int width = 220;
    // The note wraps at 220 - 2 * 12 = 196 pixels, and 1000 is only a height limit for measuring.
    // With a title 18 high and a note 28 high, the hint is 20 + 38 + 8 + 18 + 4 + 28 = 116.
    const QRect noteRect = note.boundingRect(QRect(0, 0, width - 2 * sidePadding, 1000), Qt::TextWordWrap,
                                             L(titleKey(m_font) + QStringLiteral(".note")));
    return {width, verticalPadding * 2 + sampleHeight + 4 + 4 + title.height() + 4 + noteRect.height()};
}

void FontChoiceCard::paintEvent(QPaintEvent *)
{
    const Appearance appearance = DesktopAppearance::shared().appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.75 : 1.0);
    const qreal stroke = outlineWidth(m_selected);
    QPainterPath shape;
    // The pen is centred on the path, so an inset of half its width keeps the outline inside the
    // widget: 1 pixel when selected, 0.5 otherwise.
    shape.addRoundedRect(QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), 10, 10);
    painter.fillPath(shape, resolved(Palette::paper(), appearance));
    painter.setPen(QPen(resolved(m_selected ? Palette::accent() : Palette::rule(), appearance), stroke));
    painter.drawPath(shape);

    const QRect inner = rect().adjusted(sidePadding, verticalPadding, -sidePadding, -verticalPadding);
    QRect sample(inner.left(), inner.top(), inner.width(), sampleHeight);
    painter.setPen(resolved(Palette::ink(), appearance));
    painter.setFont(PaperFont::font(m_font, 28, QFont::Normal, ContentLanguage::zhHans));
    painter.drawText(sample, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Aa 永"));

    // QRect::bottom() is top + height - 1, hence the + 1: a sample at 10 that is 38 high puts the
    // title at 10 + 38 + 8 = 56.
    int y = sample.bottom() + 1 + 4 + 4;
    const QFont titleFont = TextStyles::callout(QFont::DemiBold);
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    painter.drawText(QRect(inner.left(), y, inner.width(), titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     L(titleKey(m_font)));
    y += titleMetrics.height() + 4;
    painter.setFont(TextStyles::caption());
    painter.setPen(resolved(Palette::muted(), appearance));
    painter.drawText(QRect(inner.left(), y, inner.width(), inner.bottom() - y), Qt::AlignLeft | Qt::TextWordWrap,
                     L(titleKey(m_font) + QStringLiteral(".note")));
}

} // namespace PellarX
