/*
 * Builds the article's reading page once, in the constructor, from its own copy of the article,
 * then keeps it current in place. The static functions turn article data into the topics and meta
 * lines and the author's initial. A change of language or appearance runs retranslate(), which
 * sets texts and colours again and ends in syncBlocked(). A change in the blocked authors runs
 * syncBlocked() alone, which adds or removes the notice and rebuilds the related rows. The
 * constructor's last call is retranslate(), so the first fill takes the same path as later
 * updates.
 */
#include "ArticlePage.h"

#include "AuthorActions.h"
#include "MarkdownBody.h"
#include "NoticeBox.h"
#include "PellarColophon.h"
#include "RelatedRow.h"

#include <PellarX/components/ReadingColumn.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/PaperFont.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/look/TextStyles.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <limits>

namespace PellarX {

using PellarKit::L;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");
constexpr std::int64_t oneDay = 86400;

// Plain text format keeps markup in titles and names from being rendered: a title with <b> in it
// shows those characters.
QLabel *plainLabel(const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

// Starts from the widget's current palette, so the other roles keep their colours. The colour is
// resolved for the appearance at the time of the call and does not follow later changes, which is
// why retranslate() calls this again.
void colour(QWidget &widget, const Scrivlet::MarkdownColor &color, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget.palette();
    palette.setColor(role, resolved(color, DesktopAppearance::shared().appearance()));
    // Button text also sets WindowText, so that both foreground roles of the button carry the same
    // colour.
    if (role == QPalette::ButtonText)
        palette.setColor(QPalette::WindowText, resolved(color, DesktopAppearance::shared().appearance()));
    widget.setPalette(palette);
}

// updatedAt - publishedAt without overflow.
bool dayOrMoreLater(std::int64_t publishedAt, std::int64_t updatedAt)
{
    std::int64_t difference = 0;
    // On overflow the true distance is larger than 64 bits can hold, far more than a day, so only
    // its direction matters.
    if (__builtin_sub_overflow(updatedAt, publishedAt, &difference))
        return updatedAt > publishedAt;
    // With publishedAt 1000, an update at 87400 gives 86400 and counts, while 87399 gives 86399
    // and does not. An update before publication gives a negative difference and does not count
    // either.
    return difference >= oneDay;
}

// The author link: the initial in a circle, the name and a disclosure mark.
class AuthorLink final : public QPushButton {
public:
    explicit AuthorLink(QString name)
        : m_name(std::move(name))
    {
        setObjectName(QStringLiteral("article.author"));
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_name);
        // Maximum makes the size hint the upper limit for the width, so the clickable area does
        // not stretch across the column.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics name(TextStyles::callout(QFont::DemiBold));
        // The widths must match the offsets in paintEvent(): circle 24, gap 8, name, gap 8, mark
        // 10. A name 100 wide gives 150, and there the mark is drawn from 140 to 150. The font
        // measured here must also be the one the name is painted with.
        return {24 + 8 + name.horizontalAdvance(m_name) + 8 + 10, 24};
    }

protected:
    // Paints the whole button without calling the base class, so the focus frame has to be drawn
    // here as well, or keyboard users would not see where they are. Colours are resolved on each
    // paint, so a repaint is enough to pick up a new appearance.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Appearance appearance = DesktopAppearance::shared().appearance();
        painter.setPen(Qt::NoPen);
        painter.setBrush(resolved(Palette::fill(), appearance));
        painter.drawEllipse(QRectF(0, 0, 24, 24));
        painter.setFont(TextStyles::caption(QFont::DemiBold));
        painter.setPen(resolved(Palette::inkSoft(), appearance));
        painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, ArticlePage::initial(m_name));
        painter.setFont(TextStyles::callout(QFont::DemiBold));
        painter.setPen(resolved(Palette::ink(), appearance));
        const QFontMetrics metrics(painter.font());
        const int nameWidth = metrics.horizontalAdvance(m_name);
        painter.drawText(QRect(32, 0, nameWidth + 1, 24), Qt::AlignVCenter | Qt::AlignLeft, m_name);
        SymbolIcon::paint(painter, QStringLiteral("chevron.right"), QRect(32 + nameWidth + 8, 7, 10, 10),
                          resolved(Palette::faint(), appearance));
        if (hasFocus()) {
            painter.setPen(resolved(Palette::accent(), appearance));
            painter.setBrush(Qt::NoBrush);
            // The half pixel inset centres the one pixel line on whole pixels and keeps it inside
            // the widget.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }

private:
    QString m_name;
};

} // namespace

QString ArticlePage::initial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("\u00B7");
    // Cuts at a grapheme boundary, not after one QChar. An "e" followed by a combining accent is
    // two code units, so the boundary is 2 and both are kept; a surrogate pair is not split
    // either.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

// An empty list gives an empty string; the constructor hides the label in that case.
QString ArticlePage::topicsLine(const QStringList &topics)
{
    QStringList names;
    for (const QString &topic : topics)
        names.append(PellarKit::Topics::name(topic));
    return names.join(separator);
}

QString ArticlePage::metaLine(const PellarKit::XArticle &card, std::int64_t publishedAt, std::int64_t updatedAt)
{
    // Parts are collected first and joined at the end, so a missing one leaves no stray separator.
    // Without writers, updated an hour after publication and with 7 minutes, the line has two
    // parts and one separator.
    QStringList parts;
    if (auto writers = card.writers())
        parts.append(*writers);
    parts.append(L("x.published", {{"date", PellarKit::Format::date(publishedAt)}}));
    if (dayOrMoreLater(publishedAt, updatedAt))
        parts.append(L("x.updated", {{"date", PellarKit::Format::date(updatedAt)}}));
    if (card.minutes)
        parts.append(L("pellarx.minutes", {{"n", static_cast<qlonglong>(*card.minutes)}}));
    return parts.join(separator);
}

QString ArticlePage::metaLine(const PellarKit::XArticleDetail &article)
{
    return metaLine(article.card(), article.publishedAt, article.updatedAt);
}

// The initialisers read m_article, not the parameter, which has been moved from by then. This
// relies on m_article being declared before the labels, and m_related before m_relatedLayout,
// because members are initialised in order of declaration.
ArticlePage::ArticlePage(AppModel &model, PellarKit::XArticleDetail article, ContentLanguage language,
                         std::function<void()> report, Navigate navigate, QWidget *parent, ReadingSettings *settings)
    : QWidget(parent)
    , m_model(model)
    , m_article(std::move(article))
    , m_language(language)
    , m_navigate(std::move(navigate))
    , m_noticeHolder(new QWidget)
    , m_topics(plainLabel(topicsLine(m_article.topics), TextStyles::callout(QFont::Medium)))
    , m_title(plainLabel(m_article.title, QFont()))
    , m_author(new AuthorLink(m_article.authorName))
    , m_meta(plainLabel({}, TextStyles::callout()))
    , m_colophon(new PellarColophon(model, PellarKit::XPellarEntry::macArticle))
    , m_related(new QWidget)
    , m_relatedLayout(new QVBoxLayout(m_related))
    , m_report(new QPushButton)
{
    setObjectName(QStringLiteral("articlePageColumn"));
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 36, 0, 56);
    stack->setSpacing(0);

    // syncBlocked() reaches this layout through m_noticeHolder->layout(). The bottom margin
    // belongs to the holder, so hiding the holder removes the gap too.
    auto *noticeLayout = new QVBoxLayout(m_noticeHolder);
    noticeLayout->setContentsMargins(0, 0, 0, 20);
    stack->addWidget(m_noticeHolder);

    m_topics->setObjectName(QStringLiteral("article.topics"));
    m_topics->setVisible(!m_article.topics.isEmpty());
    // The gap below the topics is the label's own margin, so it disappears with the label when
    // there are no topics.
    m_topics->setContentsMargins(0, 0, 0, 10);
    stack->addWidget(m_topics);

    m_title->setObjectName(QStringLiteral("article.title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    new PaperFont(*m_title, titleSize, QFont::DemiBold, m_language, std::nullopt, settings);
    stack->addWidget(m_title);

    auto *meta = new QVBoxLayout;
    meta->setContentsMargins(0, 12, 0, 26);
    meta->setSpacing(6);
    connect(m_author, &QPushButton::clicked, this, [this] {
        // Without a navigation handler the link does nothing.
        if (m_navigate)
            m_navigate(Route::author(m_article.authorId, m_article.authorName));
    });
    meta->addWidget(m_author, 0, Qt::AlignLeft);
    m_meta->setObjectName(QStringLiteral("article.meta"));
    meta->addWidget(m_meta);
    stack->addLayout(meta);

    // Exactly one of m_body and m_empty is created, and the other stays null. Content of nothing
    // but white space counts as empty.
    if (!m_article.content.trimmed().isEmpty()) {
        m_body = new MarkdownBody(m_article.readableContent(), m_language, nullptr, settings);
        stack->addWidget(m_body);
    } else {
        m_empty = plainLabel({}, TextStyles::body());
        m_empty->setObjectName(QStringLiteral("article.empty"));
        stack->addWidget(m_empty);
    }

    stack->addSpacing(44);
    stack->addWidget(m_colophon);

    m_relatedLayout->setContentsMargins(0, 0, 0, 0);
    m_relatedLayout->setSpacing(0);
    stack->addWidget(m_related);

    m_report->setObjectName(QStringLiteral("article.report"));
    m_report->setFlat(true);
    m_report->setFont(TextStyles::callout());
    m_report->setCursor(Qt::PointingHandCursor);
    connect(m_report, &QPushButton::clicked, this, [report = std::move(report)] {
        if (report)
            report();
    });
    stack->addSpacing(36);
    stack->addWidget(m_report, 0, Qt::AlignLeft);

    auto *column = new ReadingColumn(maxWidth, content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(column);

    // With this page as receiver, Qt drops the connections when it is destroyed, although the
    // model and the shared objects can live longer.
    connect(&model, &AppModel::blockedChanged, this, &ArticlePage::syncBlocked);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &ArticlePage::retranslate);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &ArticlePage::retranslate);
    // Fills the labels created without text and, through syncBlocked(), builds the notice and the
    // related rows for the first time.
    retranslate();
}

// Searches the live children, so callers should not keep the pointers: the next syncBlocked()
// deletes these rows and makes new ones.
QList<RelatedRow *> ArticlePage::relatedRows() const { return m_related->findChildren<RelatedRow *>(); }

void ArticlePage::retranslate()
{
    m_topics->setText(topicsLine(m_article.topics));
    m_meta->setText(metaLine(m_article));
    if (m_empty)
        m_empty->setText(L("file.empty"));
    m_report->setText(L("x.report"));
    const Appearance appearance = DesktopAppearance::shared().appearance();
    // The pixmap has its colour and pixel density drawn in, so it is made anew for each
    // appearance.
    m_report->setIcon(QIcon(
        SymbolIcon::pixmap(QStringLiteral("flag"), 14, resolved(Palette::muted(), appearance), devicePixelRatioF())));
    colour(*m_topics, Palette::muted());
    colour(*m_title, Palette::ink());
    colour(*m_meta, Palette::muted());
    if (m_empty)
        colour(*m_empty, Palette::muted());
    colour(*m_report, Palette::muted(), QPalette::ButtonText);
    // The notice and the headings of the related rows hold localized text too, so they are brought
    // up to date along with the rest.
    syncBlocked();
}

// Safe to repeat: the notice is created or deleted only when the blocked state differs from what
// is shown, and otherwise just gets its texts again.
void ArticlePage::syncBlocked()
{
    const bool blocked = m_model.isBlocked(m_article.authorId);
    if (blocked && !m_notice) {
        const QString &name = m_article.authorName;
        m_notice = new NoticeBox(L("x.blocked.notice", {{"name", name}}),
                                 NoticeBox::Action{L("x.unblock"),
                                                   AuthorActions::unblock(m_model, m_article.authorId, name)});
        m_noticeHolder->layout()->addWidget(m_notice);
    } else if (!blocked && m_notice) {
        delete m_notice;
        m_notice = nullptr;
    }
    if (m_notice) {
        m_notice->setText(L("x.blocked.notice", {{"name", m_article.authorName}}));
        m_notice->setActionTitle(L("x.unblock"));
    }
    m_noticeHolder->setVisible(m_notice != nullptr);

    // The related lists, rebuilt from the model's view of who is hidden.
    while (QLayoutItem *item = m_relatedLayout->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both are deleted. For the
        // spacing items widget() is null, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    const auto next = m_model.visible(m_article.next);
    const auto more = m_model.visible(m_article.more);
    // The heading names the first topic, so without topics the row is left out even if there are
    // articles for it; first() must not be called on an empty list.
    if (!m_article.topics.isEmpty() && !next.empty()) {
        m_relatedLayout->addSpacing(44);
        auto *row = new RelatedRow(L("x.more.in", {{"topic", PellarKit::Topics::name(m_article.topics.first())}}), next,
                                   m_article.language, m_navigate);
        row->setObjectName(QStringLiteral("article.moreIn"));
        m_relatedLayout->addWidget(row);
    }
    if (!more.empty()) {
        // The space is added together with the row, so an empty list leaves no gap.
        m_relatedLayout->addSpacing(32);
        auto *row
            = new RelatedRow(L("x.more.from", {{"name", m_article.authorName}}), more, m_article.language, m_navigate);
        row->setObjectName(QStringLiteral("article.moreFrom"));
        m_relatedLayout->addWidget(row);
    }
}

} // namespace PellarX
