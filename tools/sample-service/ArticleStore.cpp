#include "ArticleStore.h"

#include "Encoding.h"
#include "Fixtures.h"
#include "ReadingTime.h"
#include "Vocabulary.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace PellarSample {

namespace {

// How many further articles a detail offers in each of its two lists.
constexpr std::size_t relatedCount = 4;

std::string sha256Hex(const std::string &text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Encoding::hex(std::string_view(reinterpret_cast<const char *>(digest), length));
}

// A stable note id for articles whose fixture names none, shaped like the
// platform's lower-case UUIDs.
std::string derivedUuid(const std::string &seed)
{
    auto hex = sha256Hex(seed).substr(0, 32);
    hex[12] = '4';
    hex[16] = "89ab"[hex[16] % 4];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-"
        + hex.substr(20, 12);
}

// Long Markdown reads better in the fixtures as one string per line.
std::string joinedText(const nlohmann::json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    std::string text;
    bool first = true;
    for (const auto &line : value) {
        if (!first)
            text += '\n';
        text += line.get<std::string>();
        first = false;
    }
    return text;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Very long articles are grown at start from a few sections, repeated with
// running numbers until the text reaches the size the fixture asks for.
void grow(std::string &content, const nlohmann::json &recipe)
{
    const auto bytes = recipe.at("bytes").get<std::size_t>();
    const auto &sections = recipe.at("sections");
    const auto heading = recipe.at("heading").get<std::string>();
    if (sections.empty())
        throw std::runtime_error("a grown article needs sections");
    for (std::size_t n = 1; content.size() < bytes; ++n) {
        const auto &section = sections.at((n - 1) % sections.size());
        auto title = heading;
        replaceAll(title, "{n}", std::to_string(n));
        replaceAll(title, "{title}", section.at("title").get<std::string>());
        content += "\n\n## " + title + "\n\n" + joinedText(section.at("body"));
    }
}

std::string text(const nlohmann::json &object, const char *key, const std::string &where)
{
    if (!object.contains(key) || !object.at(key).is_string())
        throw std::runtime_error(where + ": \"" + key + "\" must be a string");
    return object.at(key).get<std::string>();
}

} // namespace

bool ArticleStore::Article::hasTopic(const std::string &topic) const
{
    const auto &topics = card.at("topics");
    return std::find(topics.begin(), topics.end(), topic) != topics.end();
}

ArticleStore::ArticleStore(const Fixtures &fixtures)
{
    const auto &authors = fixtures.at("authors");
    site_ = text(authors, "site", "authors.json");
    for (const auto &entry : authors.at("authors")) {
        Author author{text(entry, "user_id", "authors.json"), text(entry, "name", "authors.json"),
                      text(entry, "handle", "authors.json"), entry.value("banned", false)};
        initialAuthors_[author.userId] = author;
    }

    for (const auto &entry : fixtures.at("attachments").at("attachments")) {
        Attachment attachment{text(entry, "id", "attachments.json"), text(entry, "filename", "attachments.json"),
                              text(entry, "content_type", "attachments.json"), joinedText(entry.at("body")),
                              entry.value("signed", false)};
        attachments_[attachment.id] = attachment;
    }

    std::set<std::string> ids;
    for (const auto &entry : fixtures.at("articles").at("articles")) {
        const auto id = text(entry, "id", "articles.json");
        const auto where = "articles.json, " + id;
        if (!ids.insert(id).second)
            throw std::runtime_error(where + ": the id is used twice");
        const auto authorId = text(entry, "author_id", where);
        const auto author = initialAuthors_.find(authorId);
        if (author == initialAuthors_.end())
            throw std::runtime_error(where + ": no author " + authorId);
        const auto language = text(entry, "language", where);
        if (!Vocabulary::isPublishLanguage(language))
            throw std::runtime_error(where + ": " + language + " is not a publish language");
        const auto &topics = entry.at("topics");
        if (topics.size() > Vocabulary::maxTopics)
            throw std::runtime_error(where + ": too many topics");
        for (const auto &topic : topics) {
            if (!Vocabulary::isTopic(topic.get<std::string>()))
                throw std::runtime_error(where + ": unknown topic " + topic.get<std::string>());
        }

        Article article;
        article.content = joinedText(entry.at("content"));
        if (entry.contains("grow"))
            grow(article.content, entry.at("grow"));
        nlohmann::json minutes
            = entry.contains("minutes") ? entry.at("minutes") : nlohmann::json(ReadingTime::minutes(article.content));
        article.card = {
            {"id", id},
            {"url", articleUrl(author->second.handle, text(entry, "slug", where))},
            {"title", text(entry, "title", where)},
            {"summary", text(entry, "summary", where)},
            {"author_id", authorId},
            {"author_name", author->second.name},
            {"language", language},
            {"topics", topics},
            {"agents", entry.value("agents", nlohmann::json(nullptr))},
            {"minutes", minutes},
            {"published_at", entry.at("published_at").get<std::int64_t>()},
        };
        article.updatedAt = entry.value("updated_at", article.publishedAt());
        for (const auto &attachment : entry.value("attachments", nlohmann::json::array())) {
            const auto attachmentId = attachment.get<std::string>();
            if (!attachments_.contains(attachmentId))
                throw std::runtime_error(where + ": no attachment " + attachmentId);
            article.attachments.push_back(attachmentId);
        }
        article.artifactId = entry.value("artifact_id", derivedUuid("artifact:" + id));
        article.revision = entry.value("revision", std::int64_t(1));
        initialArticles_.push_back(std::move(article));
    }

    for (const auto &id : fixtures.at("featured").at("featured")) {
        if (!ids.contains(id.get<std::string>()))
            throw std::runtime_error("featured.json: no article " + id.get<std::string>());
        featured_.push_back(id);
    }
    reset();
}

void ArticleStore::reset()
{
    articles_.clear();
    for (const auto &article : initialArticles_)
        articles_[article.id()] = article;
    authors_ = initialAuthors_;
    reads_.clear();
}

const ArticleStore::Article *ArticleStore::article(const std::string &id) const
{
    const auto it = articles_.find(id);
    return it == articles_.end() ? nullptr : &it->second;
}

const ArticleStore::Author *ArticleStore::author(const std::string &userId) const
{
    const auto it = authors_.find(userId);
    return it == authors_.end() ? nullptr : &it->second;
}

const ArticleStore::Attachment *ArticleStore::attachment(const std::string &articleId,
                                                         const std::string &attachmentId) const
{
    const auto *owner = article(articleId);
    if (!owner
        || std::find(owner->attachments.begin(), owner->attachments.end(), attachmentId) == owner->attachments.end())
        return nullptr;
    return &attachments_.at(attachmentId);
}

std::vector<const ArticleStore::Article *> ArticleStore::latest() const
{
    std::vector<const Article *> all;
    for (const auto &[id, article] : articles_)
        all.push_back(&article);
    std::stable_sort(all.begin(), all.end(),
                     [](const Article *a, const Article *b) { return a->publishedAt() > b->publishedAt(); });
    return all;
}

nlohmann::json ArticleStore::detail(const Article &article, const std::string &origin,
                                    const std::set<std::string> &hiddenAuthors) const
{
    auto record = article.card;
    record["updated_at"] = article.updatedAt;
    record["content"] = article.content;
    record["attachments"] = nlohmann::json::array();
    for (const auto &id : article.attachments) {
        std::string url = origin + "/v1/apps/pellar/notes/published/" + article.id() + "/attachments/" + id;
        if (attachments_.at(id).signedUrl)
            url += "?sig=" + attachmentSignature(id);
        record["attachments"].push_back({{"id", id}, {"url", url}});
    }

    // "next" stays in the article's main topic and prefers its language;
    // "more" is the same author's other work.
    const auto &topics = article.card.at("topics");
    const std::string mainTopic = topics.empty() ? "" : topics.front().get<std::string>();
    std::vector<const Article *> sameLanguage;
    std::vector<const Article *> otherLanguages;
    record["more"] = nlohmann::json::array();
    for (const auto *other : latest()) {
        if (other->id() == article.id())
            continue;
        if (other->authorId() == article.authorId()) {
            if (record["more"].size() < relatedCount)
                record["more"].push_back(other->card);
            continue;
        }
        if (mainTopic.empty() || !other->hasTopic(mainTopic) || hiddenAuthors.contains(other->authorId()))
            continue;
        (other->language() == article.language() ? sameLanguage : otherLanguages).push_back(other);
    }
    sameLanguage.insert(sameLanguage.end(), otherLanguages.begin(), otherLanguages.end());
    // One article per author first, so a prolific author does not fill the list.
    std::vector<const Article *> next;
    std::set<std::string> authorsSeen;
    for (const auto *candidate : sameLanguage) {
        if (next.size() < relatedCount && authorsSeen.insert(candidate->authorId()).second)
            next.push_back(candidate);
    }
    for (const auto *candidate : sameLanguage) {
        if (next.size() < relatedCount && std::find(next.begin(), next.end(), candidate) == next.end())
            next.push_back(candidate);
    }
    record["next"] = nlohmann::json::array();
    for (const auto *chosen : next)
        record["next"].push_back(chosen->card);
    return record;
}

nlohmann::json ArticleStore::authorRecord(const Author &author) const
{
    return {{"user_id", author.userId}, {"name", author.name}, {"url", authorUrl(author.handle)}};
}

std::string ArticleStore::authorUrl(const std::string &handle) const { return site_ + "/@" + handle + "/"; }

std::string ArticleStore::articleUrl(const std::string &handle, const std::string &slug) const
{
    return authorUrl(handle) + slug;
}

std::string ArticleStore::attachmentSignature(const std::string &attachmentId)
{
    return sha256Hex("attachment:" + attachmentId).substr(0, 16);
}

std::int64_t ArticleStore::countRead(const std::string &articleId, const std::string &via)
{
    ++reads_[articleId][via];
    return reads(articleId);
}

std::int64_t ArticleStore::reads(const std::string &articleId) const
{
    const auto it = reads_.find(articleId);
    if (it == reads_.end())
        return 0;
    std::int64_t total = 0;
    for (const auto &[via, count] : it->second)
        total += count;
    return total;
}

nlohmann::json ArticleStore::readCounts() const
{
    nlohmann::json counts = nlohmann::json::object();
    for (const auto &[id, byWay] : reads_)
        counts[id] = byWay;
    return counts;
}

void ArticleStore::put(Article article)
{
    const auto id = article.id();
    articles_[id] = std::move(article);
}

void ArticleStore::remove(const std::string &articleId) { articles_.erase(articleId); }

void ArticleStore::putAuthor(Author author)
{
    const auto id = author.userId;
    authors_[id] = std::move(author);
}

void ArticleStore::renameAuthor(const std::string &userId, const std::string &name)
{
    const auto it = authors_.find(userId);
    if (it == authors_.end())
        return;
    it->second.name = name;
    for (auto &[id, article] : articles_) {
        if (article.authorId() == userId)
            article.card["author_name"] = name;
    }
}

} // namespace PellarSample
