#include "Endpoints.h"

#include "ArticleStore.h"
#include "Fixtures.h"
#include "Issues.h"
#include "Paging.h"
#include "Service.h"
#include "Text.h"
#include "Vocabulary.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace PellarSample {

namespace {

const std::string base = "/v1/apps/pellar/notes";
constexpr std::size_t listingLimit = 20;
constexpr std::size_t authorPageLimit = 10;
constexpr std::size_t reportDetailMax = 1000;
const std::vector<std::string> readWays = {"app", "web"};
const std::vector<std::string> appEntries = {"ios_article", "ios_about", "mac_article", "mac_about"};
// A language without articles of its own falls back to this one.
const std::string fallbackLanguage = "en";

struct Block {
    std::string authorId;
    std::int64_t blockedAt = 0;
};

// What readers did in this run; tests read it back through the control
// endpoints.
struct ArticleState {
    std::map<std::string, std::vector<Block>> blocks; // by reader, newest first
    nlohmann::json reports = nlohmann::json::array();
    std::uint64_t nextReport = 1;
    nlohmann::json appRequests = nlohmann::json::array();
};

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Attachment addresses must reach this very service, whichever port it has.
std::string origin(const Call &call) { return "http://" + call.header("host").value_or("127.0.0.1"); }

std::set<std::string> hiddenAuthors(const ArticleState &state, const Call &call)
{
    std::set<std::string> hidden;
    if (!call.userId)
        return hidden;
    const auto it = state.blocks.find(*call.userId);
    if (it != state.blocks.end()) {
        for (const auto &block : it->second)
            hidden.insert(block.authorId);
    }
    return hidden;
}

bool contains(const std::vector<std::string> &words, const std::string &word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

Reply notFound(const std::string &what) { return Reply::failure(404, "NOTES_NOT_FOUND", what); }

Reply listing(const ArticleStore &store, const ArticleState &state, const Call &call)
{
    Issues issues;
    const auto lang = call.query("lang").value_or("all");
    if (lang != "all" && !Vocabulary::isPublishLanguage(lang))
        issues.add("invalid_language", {"lang"}, "\"" + lang + "\" is not a publish language.");
    const auto topic = call.query("topic");
    if (topic && !Vocabulary::isTopic(*topic))
        issues.add("invalid_topic", {"topic"}, "\"" + *topic + "\" is not a topic.");
    const Paging paging(call, listingLimit, issues);
    if (!issues.empty())
        return issues.reply();

    const auto all = store.latest();
    std::optional<std::string> language;
    std::optional<std::string> missed;
    if (lang != "all") {
        language = lang;
        const bool written = std::any_of(all.begin(), all.end(), [&](const auto *a) { return a->language() == lang; });
        if (!written) {
            missed = lang;
            language = fallbackLanguage;
        }
    }
    const auto hidden = hiddenAuthors(state, call);
    const auto inFeed = [&](const ArticleStore::Article &article) {
        return !hidden.contains(article.authorId()) && (!language || article.language() == *language);
    };

    std::vector<std::string> topics;
    auto items = nlohmann::json::array();
    for (const auto *article : all) {
        if (!inFeed(*article))
            continue;
        for (const auto &t : article->card.at("topics")) {
            if (!contains(topics, t.get<std::string>()))
                topics.push_back(t.get<std::string>());
        }
        if (!topic || article->hasTopic(*topic))
            items.push_back(article->card);
    }
    std::sort(topics.begin(), topics.end(),
              [](const auto &a, const auto &b) { return Vocabulary::topicRank(a) < Vocabulary::topicRank(b); });

    auto featured = nlohmann::json::array();
    for (const auto &id : store.featured()) {
        const auto *article = store.article(id);
        if (article && inFeed(*article) && (!topic || article->hasTopic(*topic)))
            featured.push_back(article->card);
    }

    const auto page = paging.page(items, issues);
    if (!issues.empty())
        return issues.reply();
    return Reply::pagedPayload({{"items", page.items},
                                {"language", language ? nlohmann::json(*language) : nlohmann::json(nullptr)},
                                {"missed", missed ? nlohmann::json(*missed) : nlohmann::json(nullptr)},
                                {"topics", topics},
                                {"featured", featured}},
                               page.nextCursor, page.hasMore);
}

Reply authorPage(const ArticleStore &store, const Call &call)
{
    const auto *author = store.author(call.param("id"));
    if (!author || author->banned)
        return notFound("No such author.");
    Issues issues;
    const Paging paging(call, authorPageLimit, issues);
    // A hidden author's page stays whole: it is where the reader shows them again.
    auto items = nlohmann::json::array();
    for (const auto *article : store.latest()) {
        if (article->authorId() == author->userId)
            items.push_back(article->card);
    }
    const auto page = paging.page(items, issues);
    if (!issues.empty())
        return issues.reply();
    return Reply::pagedPayload({{"author", store.authorRecord(*author)}, {"items", page.items}}, page.nextCursor,
                               page.hasMore);
}

Reply attachmentFile(const ArticleStore &store, const Call &call)
{
    const auto *attachment = store.attachment(call.param("id"), call.param("attachment"));
    if (!attachment)
        return notFound("No such attachment.");
    if (attachment->signedUrl && call.query("sig") != ArticleStore::attachmentSignature(attachment->id))
        return Reply::failure(403, "MEDIA_SIGNATURE_INVALID", "The attachment address is not signed.");
    std::string body = attachment->body;
    if (attachment->contentType.starts_with("image/svg")) {
        // Drawings scale by their root size; "size=small" halves it.
        const bool small = call.query("size") == "small";
        for (const auto &[placeholder, full] : {std::pair{"{width}", 640}, std::pair{"{height}", 400}}) {
            const auto at = body.find(placeholder);
            if (at != std::string::npos)
                body.replace(at, std::string_view(placeholder).size(), std::to_string(small ? full / 2 : full));
        }
    }
    Reply reply = Reply::text(200, body, attachment->contentType);
    reply.header("content-disposition", "inline; filename=\"" + attachment->filename + "\"");
    return reply;
}

Reply report(const ArticleStore &store, ArticleState &state, const nlohmann::json &reasons, const Call &call)
{
    const auto id = call.param("id");
    if (!store.article(id))
        return notFound("No such article.");
    Issues issues;
    const auto body = issues.objectBody(call);
    std::string reason;
    if (issues.empty()) {
        const auto it = body.find("reason");
        if (it == body.end() || !it->is_string())
            issues.add("required", {"reason"}, "A report needs a reason.");
        else if (std::none_of(reasons.begin(), reasons.end(), [&](const auto &r) { return r.at("reason") == *it; }))
            issues.add("invalid_reason", {"reason"}, "\"" + it->get<std::string>() + "\" is not a report reason.");
        else
            reason = it->get<std::string>();
    }
    auto detail = nlohmann::json(nullptr);
    if (body.contains("detail") && !body.at("detail").is_null()) {
        if (!body.at("detail").is_string())
            issues.add("invalid_type", {"detail"}, "The detail must be text.");
        else if (Text::visibleLength(body.at("detail").get<std::string>()) > reportDetailMax)
            issues.add("too_long", {"detail"}, "The detail may hold at most 1000 characters.");
        else if (!body.at("detail").get<std::string>().empty())
            detail = body.at("detail");
    }
    if (!issues.empty())
        return issues.reply();

    const auto user = call.userId ? nlohmann::json(*call.userId) : nlohmann::json(nullptr);
    // A signed-in reader has one report per article; reporting again
    // replaces it. Anonymous reports are all kept.
    if (call.userId) {
        for (auto &kept : state.reports) {
            if (kept.at("article_id") == id && kept.at("user_id") == user) {
                kept["reason"] = reason;
                kept["detail"] = detail;
                kept["created_at"] = now();
                return Reply::envelope(kept);
            }
        }
    }
    nlohmann::json record = {{"id", "report-" + std::to_string(state.nextReport++)},
                             {"article_id", id},
                             {"reason", reason},
                             {"detail", detail},
                             {"user_id", user},
                             {"created_at", now()}};
    state.reports.push_back(record);
    return Reply::envelope(record, 201);
}

Reply countRead(ArticleStore &store, const Call &call)
{
    const auto id = call.param("id");
    if (!store.article(id))
        return notFound("No such article.");
    const auto via = call.query("via").value_or("web");
    if (!contains(readWays, via)) {
        Issues issues;
        issues.add("invalid_value", {"via"}, "A read comes \"via\" \"app\" or \"web\".");
        return issues.reply();
    }
    return Reply::envelope({{"article_id", id}, {"reads", store.countRead(id, via)}});
}

Reply getApp(ArticleState &state, const nlohmann::json &app, const Call &call)
{
    Issues issues;
    const auto from = call.query("from");
    if (!from)
        issues.add("required", {"from"}, "Say where the request comes from.");
    else if (!contains(appEntries, *from))
        issues.add("invalid_value", {"from"}, "\"" + *from + "\" is not a place the request can come from.");
    const auto opened = call.query("opened");
    if (opened && *opened != "true" && *opened != "false")
        issues.add("invalid_value", {"opened"}, "\"opened\" is \"true\" or \"false\".");
    if (!issues.empty())
        return issues.reply();

    state.appRequests.push_back({{"from", *from},
                                 {"opened", opened == "true"},
                                 {"user_id", call.userId ? nlohmann::json(*call.userId) : nlohmann::json(nullptr)}});
    const auto &store = app.at("app_store");
    const auto &entry = app.at("entries").at(*from);
    const std::string campaign = entry.at("campaign_token");
    const std::string provider = store.at("provider_token");
    const std::string storeUrl = store.at("url").get<std::string>() + "?pt=" + provider + "&ct=" + campaign
        + "&mt=" + entry.at("media_type").get<std::string>();
    return Reply::envelope({{"app_store",
                             {{"apple_id", store.at("apple_id")},
                              {"provider_token", provider},
                              {"campaign_token", campaign},
                              {"url", storeUrl}}},
                            {"web_url", app.at("web_url").get<std::string>() + "?from=" + *from}});
}

nlohmann::json blockedList(const ArticleStore &store, const ArticleState &state, const std::string &reader)
{
    auto authors = nlohmann::json::array();
    const auto it = state.blocks.find(reader);
    if (it == state.blocks.end())
        return authors;
    for (const auto &block : it->second) {
        if (const auto *author = store.author(block.authorId))
            authors.push_back({{"user_id", author->userId}, {"name", author->name}, {"blocked_at", block.blockedAt}});
    }
    return authors;
}

} // namespace

std::shared_ptr<ArticleStore> addArticleEndpoints(Service &service, const Fixtures &fixtures)
{
    auto store = std::make_shared<ArticleStore>(fixtures);
    auto state = std::make_shared<ArticleState>();
    service.onReset([store, state] {
        store->reset();
        *state = ArticleState{};
    });
    const auto reasons = fixtures.at("report-reasons").at("reasons");
    const auto app = fixtures.at("get-app");
    auto &api = service.api();

    api.route("GET", base + "/published", [store, state](const Call &call) { return listing(*store, *state, call); });

    api.route("GET", base + "/published/:id", [store, state](const Call &call) {
        const auto *article = store->article(call.param("id"));
        if (!article)
            return notFound("No such article.");
        return Reply::envelope(store->detail(*article, origin(call), hiddenAuthors(*state, call)));
    });

    // Fetched by the reader's web view, which sends no token.
    api.route("GET", base + "/published/:id/attachments/:attachment",
              [store](const Call &call) { return attachmentFile(*store, call); })
        .ignoresToken();

    api.route("POST", base + "/published/:id/reports",
              [store, state, reasons](const Call &call) { return report(*store, *state, reasons, call); });

    api.route("GET", base + "/report-reasons", [reasons](const Call &) {
        return Reply::envelope({{"reasons", reasons}});
    });

    // The reader counts with a GET; the web site posts.
    for (const char *method : {"GET", "POST"})
        api.route(method, base + "/published/:id/read", [store](const Call &call) { return countRead(*store, call); });

    api.route("GET", base + "/authors/:id", [store](const Call &call) { return authorPage(*store, call); });

    api.route("GET", base + "/get-pellar", [state, app](const Call &call) { return getApp(*state, app, call); });

    api.route("GET", base + "/blocks",
              [store, state](const Call &call) {
                  return Reply::envelope({{"authors", blockedList(*store, *state, *call.userId)}});
              })
        .requiresSession();

    api.route("PUT", base + "/blocks/:id",
              [store, state](const Call &call) {
                  const auto *author = store->author(call.param("id"));
                  if (!author)
                      return notFound("No such author.");
                  if (author->userId == *call.userId) {
                      Issues issues;
                      issues.add("self", {"id"}, "Readers cannot hide themselves.");
                      return issues.reply();
                  }
                  auto &blocks = state->blocks[*call.userId];
                  auto kept = std::find_if(blocks.begin(), blocks.end(),
                                           [&](const Block &b) { return b.authorId == author->userId; });
                  if (kept == blocks.end())
                      kept = blocks.insert(blocks.begin(), Block{author->userId, now()});
                  return Reply::envelope(
                      {{"user_id", author->userId}, {"name", author->name}, {"blocked_at", kept->blockedAt}});
              })
        .requiresSession();

    api.route("DELETE", base + "/blocks/:id",
              [store, state](const Call &call) {
                  if (!store->author(call.param("id")))
                      return notFound("No such author.");
                  auto &blocks = state->blocks[*call.userId];
                  std::erase_if(blocks, [&](const Block &b) { return b.authorId == call.param("id"); });
                  return Reply::noContent();
              })
        .requiresSession();

    auto &control = service.control();
    control.route("GET", "/__control/articles/reports", [state](const Call &) { return Reply::json(state->reports); });
    control.route("GET", "/__control/articles/reads",
                  [store](const Call &) { return Reply::json(store->readCounts()); });
    control.route("GET", "/__control/articles/get-pellar",
                  [state](const Call &) { return Reply::json(state->appRequests); });
    return store;
}

} // namespace PellarSample
