#include "XArticleDetail.h"

#include <PellarKit/notes/NoteText.h>

namespace PellarKit {

XArticleDetail XArticleDetail::fromJson(const nlohmann::json &json)
{
    const XArticle card = XArticle::fromJson(json);
    return {card.id,
            card.url,
            card.title,
            card.summary,
            card.authorId,
            card.authorName,
            card.language,
            card.topics,
            card.agents,
            card.minutes,
            card.publishedAt,
            Decode::required<std::int64_t>(json, "updated_at"),
            Decode::required<QString>(json, "content"),
            Decode::required<std::vector<Attachment>>(json, "attachments"),
            Decode::required<std::vector<XArticle>>(json, "next"),
            Decode::required<std::vector<XArticle>>(json, "more")};
}

XArticle XArticleDetail::card() const
{
    return {id, url, title, summary, authorId, authorName, language, topics, agents, minutes, publishedAt};
}

QString XArticleDetail::readableContent(ImageSize imageSize) const
{
    const QString shown = NoteText::body(content, title);
    std::vector<std::pair<QString, QString>> urls;
    urls.reserve(attachments.size());
    for (const auto &attachment : attachments)
        urls.emplace_back(attachment.id, attachment.url);
    return NoteText::withAttachmentURLs(shown, urls, imageSize);
}

size_t qHash(const XArticleDetail::Attachment &attachment, size_t seed)
{
    return qHashMulti(seed, attachment.id, attachment.url);
}

size_t qHash(const XArticleDetail &article, size_t seed)
{
    seed = qHash(article.card(), seed);
    seed = qHashMulti(seed, article.updatedAt, article.content);
    seed = qHashRange(article.attachments.begin(), article.attachments.end(), seed);
    seed = qHashRange(article.next.begin(), article.next.end(), seed);
    return qHashRange(article.more.begin(), article.more.end(), seed);
}

} // namespace PellarKit
