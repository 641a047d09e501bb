#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace PellarSample {

class Fixtures;

// The public side of the platform in this run: published articles with
// their texts and attachments, their authors and their read counts. The
// public-article endpoints read it; publishing adds, changes and withdraws
// articles. reset() returns it to the fixtures.
class ArticleStore final {
public:
    struct Author {
        std::string userId;
        std::string name;
        // The author's address on the web site: site + "/@" + handle + "/".
        std::string handle;
        // Banned authors keep their profile but have no public page.
        bool banned = false;
    };

    struct Article {
        // The eleven card fields, as they travel.
        nlohmann::json card;
        std::int64_t updatedAt = 0;
        std::string content;
        std::vector<std::string> attachments;
        // The note this article was published from, and its revision.
        std::string artifactId;
        std::int64_t revision = 1;

        std::string id() const { return card.at("id"); }
        std::string authorId() const { return card.at("author_id"); }
        std::string language() const { return card.at("language"); }
        std::int64_t publishedAt() const { return card.at("published_at"); }
        bool hasTopic(const std::string &topic) const;
    };

    struct Attachment {
        std::string id;
        std::string filename;
        std::string contentType;
        std::string body;
        // Signed addresses carry a query, as storage links usually do.
        bool signedUrl = false;
    };

    // Throws std::runtime_error naming what in the fixtures does not fit.
    explicit ArticleStore(const Fixtures &fixtures);

    void reset();

    const Article *article(const std::string &id) const;
    const Author *author(const std::string &userId) const;
    // Only an attachment that the article lists.
    const Attachment *attachment(const std::string &articleId, const std::string &attachmentId) const;

    // Every article, newest first (ties by id, so pages are stable).
    std::vector<const Article *> latest() const;
    const std::vector<std::string> &featured() const { return featured_; }

    // The full record; attachment addresses start with `origin`
    // ("http://host:port"), further articles leave out hidden authors.
    nlohmann::json detail(const Article &article, const std::string &origin,
                          const std::set<std::string> &hiddenAuthors) const;
    nlohmann::json authorRecord(const Author &author) const;
    std::string authorUrl(const std::string &handle) const;
    std::string articleUrl(const std::string &handle, const std::string &slug) const;
    static std::string attachmentSignature(const std::string &attachmentId);

    // Read counts by the way they came ("app", "web"); returns the new total.
    std::int64_t countRead(const std::string &articleId, const std::string &via);
    std::int64_t reads(const std::string &articleId) const;
    // {"<article id>": {"app": n, "web": n}}
    nlohmann::json readCounts() const;

    // For publishing: the articles as the fixtures have them, and changes.
    const std::vector<Article> &fixtureArticles() const { return initialArticles_; }
    void put(Article article);
    void remove(const std::string &articleId);
    void putAuthor(Author author);
    // The new name also goes on the author's article cards.
    void renameAuthor(const std::string &userId, const std::string &name);

private:
    std::string site_;
    std::vector<Article> initialArticles_;
    std::map<std::string, Author> initialAuthors_;
    std::map<std::string, Attachment> attachments_;
    std::vector<std::string> featured_;

    std::map<std::string, Article> articles_;
    std::map<std::string, Author> authors_;
    std::map<std::string, std::map<std::string, std::int64_t>> reads_;
};

} // namespace PellarSample
