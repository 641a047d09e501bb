#pragma once

#include <PellarKit/articles/XBlockedAuthor.h>
#include <PellarKit/articles/XListing.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What the main window derives from its feed state: the reload key, the
// language a load asks for, the rows of the two sections, the merge of a
// further page and the topics the sidebar offers. Pure, so that tests read
// them without widgets.
namespace PellarX::Feed {

// The feed-language choice: "auto", "all" or a publishing language code.
inline constexpr const char *languageKey = "x.articleLanguage";
inline constexpr const char *autoChoice = "auto";
inline constexpr const char *allChoice = "all";
// The sidebar's tag for the all-topics row.
inline constexpr const char *allTopicsTag = "__all";

// "<choice>|<topic or empty>|<refresh counter>": a first page is loaded each
// time it changes.
QString reloadKey(const QString &languageChoice, const std::optional<QString> &topic, std::int64_t version);

// The language "auto" stands for: the system's language when articles can be
// published in it, else English, the service's own fallback (a system set to
// "C" or to a language nobody publishes in would otherwise get no feed).
QString autoLanguage(const QString &systemCode);

// The language a first page asks for: none for "all", autoLanguage for
// "auto", the choice itself otherwise.
std::optional<QString> requestLanguage(const QString &languageChoice, const QString &systemCode);

// The articles whose author is not hidden, in their order.
std::vector<PellarKit::XArticle> visible(const std::vector<PellarKit::XArticle> &articles,
                                         const std::vector<PellarKit::XBlockedAuthor> &blocked);

// Featured rows: none on a topic feed.
std::vector<PellarKit::XArticle> featuredRows(const PellarKit::XListing &listing, const std::optional<QString> &topic,
                                              const std::vector<PellarKit::XBlockedAuthor> &blocked);
// Latest rows: the visible items without those already featured.
std::vector<PellarKit::XArticle> latestRows(const PellarKit::XListing &listing,
                                            const std::vector<PellarKit::XArticle> &featured,
                                            const std::vector<PellarKit::XBlockedAuthor> &blocked);

// The base listing with the page's new items appended (ids already among the
// base's items are skipped) and the page's cursor; the rest stays the base's.
PellarKit::XListing merged(const PellarKit::XListing &base, const PellarKit::XListing &page);

// The topic ids of the fixed vocabulary, in its order, that the listing
// offers or that are selected now.
QStringList offeredTopics(const std::optional<PellarKit::XListing> &listing, const std::optional<QString> &topic);

// The sidebar selection's tag for a topic, and back.
QString selectionTag(const std::optional<QString> &topic);
std::optional<QString> topicForTag(const QString &tag);

} // namespace PellarX::Feed
