/*
 * Turns an article into the finished strings a row displays, so that measuring, painting and the
 * accessible description all work from the same texts. Absent parts stay unset instead of becoming
 * empty strings, which lets the layout leave out their space.
 */
#include "ArticleRow.h"

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/Topics.h>

namespace PellarX {

using PellarKit::L;

QStringList articleMetaParts(const PellarKit::XArticle &article)
{
    QStringList parts;
    if (auto writers = article.writers())
        parts.append(*writers);
    // The date is the one part that is present for every article.
    parts.append(PellarKit::Format::date(article.publishedAt));
    if (article.minutes)
        parts.append(L("pellarx.minutes", {{"n", static_cast<qlonglong>(*article.minutes)}}));
    return parts;
}

ArticleRow ArticleRow::make(const PellarKit::XArticle &article, const std::optional<QString> &reader)
{
    ArticleRow row;
    if (!article.topics.isEmpty())
        row.topicChip = PellarKit::Topics::name(article.topics.first());
    // With no list language given there is nothing to differ from, so no chip.
    if (reader && article.language != *reader)
        row.languageChip = PellarKit::languageName(article.language);
    row.title = article.title;
    row.titleLanguage = ContentLanguage::detect(article.title, PellarKit::L10n::language());
    if (!article.summary.isEmpty())
        row.summary = article.summary;
    // An article without writers or minutes gives just the author and the date with one separator.
    row.meta = (QStringList{article.authorName} + articleMetaParts(article)).join(QString::fromUtf8(separator));
    return row;
}

QString ArticleRow::accessibleText() const
{
    QStringList parts;
    if (topicChip)
        parts.append(*topicChip);
    if (languageChip)
        parts.append(*languageChip);
    parts.append(title);
    if (summary)
        parts.append(*summary);
    parts.append(meta);
    return parts.join(QStringLiteral(", "));
}

} // namespace PellarX
