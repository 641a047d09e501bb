/*
 * Stacks a heading over a column of article cards and turns a click on a card into a route for the
 * navigate callback. The constructor styles the heading and passes its articles to append, which
 * can be called again to add more below. The reader and the callback are stored because later
 * cards need them too.
 */
#include "RelatedRow.h"

#include <PellarX/components/ArticleCard.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

namespace PellarX {

RelatedRow::RelatedRow(QString title, std::vector<PellarKit::XArticle> articles, std::optional<QString> reader,
                       Navigate navigate, QWidget *parent)
    : QWidget(parent)
    , m_heading(new QLabel(std::move(title)))
    , m_layout(new QVBoxLayout(this))
    , m_reader(std::move(reader))
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("relatedRow"));
    m_heading->setObjectName(QStringLiteral("relatedRow.title"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(ReadingFonts::serifFont(headingSize, QFont::DemiBold));
    m_heading->setAccessibleDescription(QStringLiteral("heading"));
    // Captures the label alone, which is also the connection's context below, so the connection
    // ends with the label.
    const auto colour = [label = m_heading] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, resolved(Palette::ink(), DesktopAppearance::shared().appearance()));
        label->setPalette(palette);
    };
    colour();
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, m_heading, colour);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(m_heading);
    append(articles);
}

void RelatedRow::setTitle(const QString &title) { m_heading->setText(title); }

void RelatedRow::append(const std::vector<PellarKit::XArticle> &articles)
{
    for (const auto &article : articles) {
        // The row as parent makes the card a direct child, which is where cards() looks.
        auto *card = new ArticleCard(article, m_reader, this);
        // The id is copied because article refers to the caller's list, which may be gone by the
        // time of a click.
        connect(card, &QAbstractButton::clicked, this, [this, id = article.id] {
            if (m_navigate)
                m_navigate(Route::article(id));
        });
        m_layout->addWidget(card);
    }
}

QList<ArticleCard *> RelatedRow::cards() const { return findChildren<ArticleCard *>(Qt::FindDirectChildrenOnly); }

} // namespace PellarX
