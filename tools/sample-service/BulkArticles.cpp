#include "Endpoints.h"

#include "ArticleStore.h"
#include "Service.h"

#include <algorithm>
#include <cstdio>

namespace PellarSample {

namespace {

constexpr std::int64_t bulkMax = 5000;
// An hour apart, all older than the fixtures, so the fixture feed stays on top.
constexpr std::int64_t spacingSeconds = 3600;

std::string bulkId(std::int64_t n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "art-bulk-%04lld", static_cast<long long>(n));
    return buffer;
}

} // namespace

void addBulkArticleEndpoints(Service &service, std::shared_ptr<ArticleStore> articles)
{
    // {"count": N, "language": "en"}: adds N more articles in that language,
    // copies of the fixture articles written in it, each with an id and title
    // of its own. Benchmarks and long-feed checks use it; reset takes them out.
    service.control().route("POST", "/__control/articles/bulk", [articles](const Call &call) {
        const auto body = call.jsonBody();
        if (!body.contains("count") || !body.at("count").is_number_integer())
            throw BadRequest("\"count\" must be an integer");
        const auto count = body.at("count").get<std::int64_t>();
        if (count < 1 || count > bulkMax)
            throw BadRequest("\"count\" must be between 1 and " + std::to_string(bulkMax));
        const auto language = body.value("language", std::string("en"));

        std::vector<const ArticleStore::Article *> models;
        std::int64_t oldest = 0;
        for (const auto &article : articles->fixtureArticles()) {
            if (article.language() == language)
                models.push_back(&article);
            oldest = oldest == 0 ? article.publishedAt() : std::min(oldest, article.publishedAt());
        }
        if (models.empty())
            throw BadRequest("no fixture article is written in \"" + language + "\"");

        for (std::int64_t n = 1; n <= count; ++n) {
            ArticleStore::Article copy = *models[static_cast<std::size_t>(n - 1) % models.size()];
            copy.card["id"] = bulkId(n);
            copy.card["title"] = "Archive " + std::to_string(n) + ": " + copy.card.at("title").get<std::string>();
            copy.card["url"] = copy.card.at("url").get<std::string>() + "-archive-" + std::to_string(n);
            copy.card["published_at"] = oldest - n * spacingSeconds;
            copy.updatedAt = copy.publishedAt();
            articles->put(std::move(copy));
        }
        return Reply::json({{"added", count}});
    });
}

} // namespace PellarSample
