/*
 * Draws one article as a button, leaving the text to the row delegate that lists also use, so
 * cards and rows are measured and painted by the same code. The displayed texts are derived once
 * and kept; a change of language derives them again from the stored article, while a change of
 * appearance only repaints.
 */
#include "ArticleCard.h"

#include "ArticleRowDelegate.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>

#include <PellarKit/localization/L10n.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace PellarX {

ArticleCard::ArticleCard(PellarKit::XArticle article, std::optional<QString> reader, QWidget *parent)
    : QAbstractButton(parent)
    , m_article(std::move(article))
    , m_reader(std::move(reader))
    , m_row(ArticleRow::make(m_article, m_reader))
    , m_delegate(new ArticleRowDelegate(this))
{
    setObjectName(QStringLiteral("articleCard"));
    // The card adds its own horizontal padding, so the delegate's inset would indent the text
    // twice.
    m_delegate->setHorizontalInset(0);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_row.accessibleText());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, qOverload<>(&QWidget::update));
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, [this] {
        m_row = ArticleRow::make(m_article, m_reader);
        setAccessibleName(m_row.accessibleText());
        // Texts in another language may wrap differently, so the layout has to ask for the height
        // again.
        updateGeometry();
        update();
    });
}

ArticleCard::~ArticleCard() = default;

// The padding here must match the rectangle used in paintEvent. At width 480 the row is laid out
// in 480 - 28 = 452 pixels and its height grows by 12; below 68 the row is still measured at 40.
int ArticleCard::heightForWidth(int width) const
{
    const int inner = std::max(40, width - 2 * horizontalPadding);
    return m_delegate->layout(m_row, inner).height + 2 * verticalPadding;
}

QSize ArticleCard::sizeHint() const { return {480, heightForWidth(width() > 0 ? width() : 480)}; }

void ArticleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = DesktopAppearance::shared().appearance();
    QPainterPath path;
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and stays inside the
    // widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(path, resolved(Palette::card(), appearance));
    QPen pen(resolved(Palette::rule(), appearance));
    pen.setWidthF(1);
    painter.setPen(pen);
    painter.drawPath(path);
    if (isDown())
        painter.fillPath(path, QColor(0, 0, 0, 18));
    const QRect inner = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    m_delegate->paintRow(painter, inner, m_row, appearance);
    if (hasFocus()) {
        QPen focus(resolved(Palette::accent(), appearance));
        focus.setWidthF(2);
        painter.setPen(focus);
        painter.drawPath(path);
    }
}

void ArticleCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace PellarX
