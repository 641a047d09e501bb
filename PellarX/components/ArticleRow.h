#pragma once

#include <PellarX/look/ContentLanguage.h>

#include <PellarKit/articles/XArticle.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace PellarX {

// What one article's row in a list shows, derived from the article and the
// language the list is in: the first topic's chip, the language chip when
// the article's language differs from the list's, the title (set in the
// reading face for the title's script), the summary and the meta line.
struct ArticleRow final {
    std::optional<QString> topicChip;
    std::optional<QString> languageChip;
    QString title;
    ContentLanguage titleLanguage = ContentLanguage::en;
    std::optional<QString> summary;
    QString meta;

    static ArticleRow make(const PellarKit::XArticle &article, const std::optional<QString> &reader);

    // The row's texts as one accessible description.
    QString accessibleText() const;

    static constexpr double titleSize = 16;
    static constexpr int titleLines = 2;
    static constexpr int summaryLines = 2;
    static constexpr const char *separator = " \u00B7 ";
};

// The meta line's parts after the author's name: the writers when named, the
// date, and the reading time when known.
QStringList articleMetaParts(const PellarKit::XArticle &article);

} // namespace PellarX
