/*
 * Derives what the feed shows and requests from plain values, without keeping state of its own. A
 * choice and a topic become a reload key and a request language; a listing becomes rows once
 * blocked authors are filtered out. featuredRows comes before latestRows, which takes its result
 * to drop repeats.
 */
#include "Feed.h"

#include <PellarX/model/AppModel.h>

#include <PellarKit/publishing/PublishLanguages.h>
#include <PellarKit/publishing/Topics.h>

#include <QSet>

namespace PellarX::Feed {

using PellarKit::XArticle;
using PellarKit::XBlockedAuthor;
using PellarKit::XListing;

QString reloadKey(const QString &languageChoice, const std::optional<QString> &topic, std::int64_t version)
{
    // "auto" without a topic at version 3 gives "auto||3". Raising the version alone changes the
    // key, which is how a refresh with the same choice and topic shows up.
    return languageChoice + u'|' + topic.value_or(QString()) + u'|' + QString::number(version);
}

QString autoLanguage(const QString &systemCode)
{
    return PellarKit::publishLanguages().contains(systemCode) ? systemCode : QStringLiteral("en");
}

std::optional<QString> requestLanguage(const QString &languageChoice, const QString &systemCode)
{
    if (languageChoice == QLatin1String(allChoice))
        return std::nullopt;
    if (languageChoice == QLatin1String(autoChoice))
        return autoLanguage(systemCode);
    return languageChoice;
}

std::vector<XArticle> visible(const std::vector<XArticle> &articles, const std::vector<XBlockedAuthor> &blocked)
{
    return AppModel::visible(articles, blocked);
}

std::vector<XArticle> featuredRows(const XListing &listing, const std::optional<QString> &topic,
                                   const std::vector<XBlockedAuthor> &blocked)
{
    if (topic)
        return {};
    return visible(listing.featured, blocked);
}

std::vector<XArticle> latestRows(const XListing &listing, const std::vector<XArticle> &featured,
                                 const std::vector<XBlockedAuthor> &blocked)
{
    auto rows = visible(listing.items, blocked);
    // On a topic feed featuredRows is empty, so an article featured in the listing still appears
    // among the latest rows there.
    if (featured.empty())
        return rows;
    QSet<QString> featuredIds;
    for (const auto &article : featured)
        featuredIds.insert(article.id);
    std::erase_if(rows, [&](const XArticle &article) { return featuredIds.contains(article.id); });
    return rows;
}

// A base of a, b and a page of b, c give a, b, c. The repeat can come up when the feed shifts
// between two loads. Cursor and hasMore come from the page, so that the next request goes on from
// its end.
XListing merged(const XListing &base, const XListing &page)
{
    XListing result = base;
    QSet<QString> known;
    for (const auto &article : base.items)
        known.insert(article.id);
    for (const auto &article : page.items) {
        if (!known.contains(article.id))
            result.items.push_back(article);
    }
    result.nextCursor = page.nextCursor;
    result.hasMore = page.hasMore;
    return result;
}

QStringList offeredTopics(const std::optional<XListing> &listing, const std::optional<QString> &topic)
{
    QStringList offered;
    for (const auto &id : PellarKit::Topics::all()) {
        // The selected topic is offered even without a listing or when the listing lacks it, so
        // the selection doesn't lose its entry during a load.
        if ((listing && listing->topics.contains(id)) || (topic && *topic == id))
            offered.push_back(id);
    }
    return offered;
}

QString selectionTag(const std::optional<QString> &topic) { return topic ? *topic : QString::fromLatin1(allTopicsTag); }

std::optional<QString> topicForTag(const QString &tag)
{
    if (tag == QLatin1String(allTopicsTag))
        return std::nullopt;
    return tag;
}

} // namespace PellarX::Feed
