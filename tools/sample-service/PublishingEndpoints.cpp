#include "Endpoints.h"

#include "ArticleStore.h"
#include "Encoding.h"
#include "Fixtures.h"
#include "Issues.h"
#include "Paging.h"
#include "ReadingTime.h"
#include "Service.h"
#include "Text.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <regex>

namespace PellarSample {

namespace {

const std::string base = "/v1/apps/pellar/notes";
constexpr std::size_t publicationsLimit = 50;
constexpr std::size_t authorNameMax = 40;
constexpr std::int64_t renameInterval = 30 * 24 * 3600;
constexpr int readWindowDays = 30;
const std::vector<std::string> publishableKinds = {"doc", "plan", "api", "report", "diagram", "memo"};
const std::vector<std::string> reservedNames = {"pellar", "admin", "administrator", "moderator", "support", "staff"};

struct Profile {
    std::string userId;
    std::string name;
    std::string handle;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> renamedAt;
    std::int64_t canRenameAt = 0;
    bool banned = false;
};

// A note of a user's that may be published; the notes service proper lives
// elsewhere, publishing needs only these fields of it.
struct Note {
    std::string artifactId;
    std::string userId;
    std::string kind;
    std::string title;
    std::string summary;
    std::int64_t revision = 1;
    std::string content;
    nlohmann::json agents;
};

struct Publication {
    std::string userId;
    nlohmann::json record;

    std::string status() const { return record.at("status"); }
};

struct PublishingState {
    std::map<std::string, Profile> profiles; // by user
    std::map<std::string, Note> notes; // by artifact id
    std::map<std::string, Publication> publications; // by artifact id
    nlohmann::json notices = nlohmann::json::array(); // each with its "user_id"
    std::map<std::string, std::int64_t> earlierReads; // by publication id
};

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

nlohmann::json optionalNumber(const std::optional<std::int64_t> &value)
{
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

std::string joinedLines(const nlohmann::json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i)
        text += (i ? "\n" : "") + value.at(i).get<std::string>();
    return text;
}

bool contains(const std::vector<std::string> &words, const std::string &word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

Reply notFound(const std::string &what) { return Reply::failure(404, "NOTES_NOT_FOUND", what); }

// Lower-case ASCII words joined by "-"; empty when the text has none.
std::string slugOf(const std::string &text)
{
    std::string slug;
    for (const char c : Encoding::lower(text)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug.substr(0, 60);
}

nlohmann::json publicationOf(const ArticleStore::Article &article)
{
    const auto &card = article.card;
    return {{"id", card.at("id")},
            {"url", card.at("url")},
            {"artifact_id", article.artifactId},
            {"revision", article.revision},
            {"title", card.at("title")},
            {"summary", card.at("summary")},
            {"status", "published"},
            {"language", card.at("language")},
            {"topics", card.at("topics")},
            {"agents", card.at("agents")},
            {"published_at", card.at("published_at")},
            {"updated_at", article.updatedAt}};
}

nlohmann::json profileRecord(const ArticleStore &store, const Profile &profile)
{
    return {{"user_id", profile.userId},
            {"name", profile.name},
            {"url", store.authorUrl(profile.handle)},
            {"renamed_at", optionalNumber(profile.renamedAt)},
            {"can_rename_at", profile.canRenameAt},
            {"banned", profile.banned},
            {"created_at", profile.createdAt}};
}

void seed(PublishingState &state, const ArticleStore &store, const nlohmann::json &authors,
          const nlohmann::json &publishing, const nlohmann::json &notices)
{
    state = PublishingState{};
    for (const auto &entry : authors.at("authors")) {
        Profile profile{entry.at("user_id"),         entry.at("name"), entry.at("handle"),
                        entry.at("created_at"),      std::nullopt,     entry.at("can_rename_at"),
                        entry.value("banned", false)};
        if (entry.contains("renamed_at") && !entry.at("renamed_at").is_null())
            profile.renamedAt = entry.at("renamed_at").get<std::int64_t>();
        state.profiles[profile.userId] = profile;
    }
    for (const auto &entry : publishing.at("notes")) {
        Note note{entry.at("artifact_id"),
                  entry.at("user_id"),
                  entry.at("kind"),
                  entry.at("title"),
                  entry.at("summary"),
                  entry.at("revision"),
                  joinedLines(entry.at("content")),
                  entry.value("agents", nlohmann::json(nullptr))};
        state.notes[note.artifactId] = note;
    }
    for (const auto &article : store.fixtureArticles())
        state.publications[article.artifactId] = {article.authorId(), publicationOf(article)};
    // Publications the public cannot see (held for review, removed).
    for (const auto &entry : publishing.at("publications")) {
        auto record = entry;
        const std::string userId = record.at("user_id");
        record.erase("user_id");
        record["url"] = store.articleUrl(state.profiles.at(userId).handle, record.at("slug"));
        record.erase("slug");
        state.publications[record.at("artifact_id")] = {userId, record};
    }
    for (const auto &[id, reads] : publishing.at("earlier_reads").items())
        state.earlierReads[id] = reads.get<std::int64_t>();
    state.notices = notices.at("notices");
}

// The script a text is mostly written in, judged on its prose: "ja", "ko",
// "zh", "cyrillic" or "latin"; empty when there is too little to tell.
std::string scriptOf(const std::string &markdown)
{
    std::string prose;
    for (std::size_t at = 0; at < markdown.size();) {
        const auto open = markdown.find("```", at);
        prose.append(markdown, at, open == std::string::npos ? std::string::npos : open - at);
        if (open == std::string::npos)
            break;
        const auto close = markdown.find("```", open + 3);
        at = close == std::string::npos ? markdown.size() : close + 3;
    }
    std::size_t kana = 0, hangul = 0, han = 0, cyrillic = 0, latin = 0;
    for (const char32_t c : Text::codePoints(prose)) {
        if (Text::isKana(c))
            ++kana;
        else if (Text::isHangul(c))
            ++hangul;
        else if (Text::isCjk(c))
            ++han;
        else if (c >= 0x400 && c <= 0x4FF)
            ++cyrillic;
        else if ((c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F))
            ++latin;
    }
    // A CJK character carries about as much as a short Latin word.
    const auto cjk = kana + hangul + han;
    if (cjk * 3 + cyrillic + latin < 20)
        return "";
    if (cjk * 3 >= latin + cyrillic) {
        if (hangul * 2 >= cjk)
            return "ko";
        return kana * 20 >= cjk ? "ja" : "zh";
    }
    return cyrillic > latin ? "cyrillic" : "latin";
}

std::string scriptFor(const std::string &language)
{
    if (language == "ja" || language == "ko")
        return language;
    if (language.starts_with("zh"))
        return "zh";
    if (language == "ru" || language == "uk")
        return "cyrillic";
    if (language == "ar" || language == "hi" || language == "th")
        return language;
    return "latin";
}

// Personal details a publish review asks the author to confirm. Phone
// numbers only in international form: a bare run of digits and dashes is as
// often a date.
nlohmann::json findingsIn(const std::string &content)
{
    static const std::vector<std::pair<std::string, std::regex>> patterns = {
        {"email", std::regex("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")},
        {"phone", std::regex("\\+[0-9]{1,3}[ -]?[0-9][0-9 ()-]{6,}[0-9]")},
    };
    auto findings = nlohmann::json::array();
    std::size_t line = 0;
    std::size_t start = 0;
    while (start <= content.size()) {
        const auto end = std::min(content.find('\n', start), content.size());
        const auto text = content.substr(start, end - start);
        ++line;
        for (const auto &[kind, pattern] : patterns) {
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), last; it != last; ++it)
                findings.push_back({{"kind", kind}, {"line", line}, {"excerpt", it->str()}});
        }
        start = end + 1;
    }
    return findings;
}

struct Classification {
    nlohmann::json topics = nlohmann::json::array();
    std::string language;
};

// Reads "topics" and "language" into `into`; issues for what is wrong.
void readClassification(const nlohmann::json &body, Issues &issues, Classification &into)
{
    const auto topics = body.find("topics");
    if (topics == body.end() || !topics->is_array()) {
        issues.add("invalid_type", {"topics"}, "\"topics\" must be a list of topic ids.");
    } else {
        for (std::size_t i = 0; i < topics->size(); ++i) {
            const auto &topic = topics->at(i);
            if (!topic.is_string() || !Vocabulary::isTopic(topic.get<std::string>()))
                issues.add("invalid_topic", {"topics", i}, "This is not one of the topics.");
            else if (std::find(into.topics.begin(), into.topics.end(), topic) != into.topics.end())
                issues.add("duplicate", {"topics", i}, "This topic is given twice.");
            else
                into.topics.push_back(topic);
        }
        if (topics->size() > Vocabulary::maxTopics)
            issues.add("too_many", {"topics"}, "An article has at most 3 topics.");
    }
    const auto language = body.find("language");
    if (language == body.end() || !language->is_string()
        || !Vocabulary::isPublishLanguage(language->get<std::string>()))
        issues.add("invalid_language", {"language"}, "\"language\" must be a publish language.");
    else
        into.language = language->get<std::string>();
}

// A 400 or 403 for a name no author may take, or none.
std::optional<Reply> nameProblem(const PublishingState &state, const std::string &name, const std::string &userId,
                                 const std::string &field)
{
    Issues issues;
    if (name.empty())
        issues.add("required", {field}, "An author name is needed.");
    else if (Text::visibleLength(name) > authorNameMax)
        issues.add("too_long", {field}, "An author name has at most 40 characters.");
    if (!issues.empty())
        return issues.reply();

    const auto lowered = Encoding::lower(name);
    const bool controls
        = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    const bool looksLikeAddress = lowered.find('@') != std::string::npos || lowered.find("://") != std::string::npos
        || lowered.starts_with("www.");
    if (controls || looksLikeAddress || contains(reservedNames, lowered))
        return Reply::failure(400, "NOTES_AUTHOR_NAME_REJECTED", "That name cannot be an author name.");
    for (const auto &[id, profile] : state.profiles) {
        if (id != userId && Encoding::lower(profile.name) == lowered) {
            issues.add("taken", {field}, "Another author has that name.");
            return issues.reply();
        }
    }
    return std::nullopt;
}

Profile &createProfile(ArticleStore &store, PublishingState &state, const std::string &userId, const std::string &name)
{
    auto handle = slugOf(name);
    if (handle.empty())
        handle = slugOf(userId);
    for (int n = 2; std::any_of(state.profiles.begin(), state.profiles.end(),
                                [&](const auto &entry) { return entry.second.handle == handle; });
         ++n)
        handle = slugOf(name.empty() ? userId : name) + "-" + std::to_string(n);
    const auto created = now();
    auto &profile = state.profiles[userId] = Profile{userId, name, handle, created, std::nullopt, created, false};
    store.putAuthor({userId, name, handle, false});
    return profile;
}

Publication *publicationOfUser(PublishingState &state, const std::string &artifactId, const std::string &userId)
{
    const auto it = state.publications.find(artifactId);
    return it == state.publications.end() || it->second.userId != userId ? nullptr : &it->second;
}

// Puts a published record (back) on the public side.
void showPublicly(ArticleStore &store, const Profile &profile, const nlohmann::json &record, const std::string &content)
{
    ArticleStore::Article article;
    if (const auto *existing = store.article(record.at("id")))
        article = *existing;
    article.card = {{"id", record.at("id")},
                    {"url", record.at("url")},
                    {"title", record.at("title")},
                    {"summary", record.value("summary", nlohmann::json(""))},
                    {"author_id", profile.userId},
                    {"author_name", profile.name},
                    {"language", record.at("language")},
                    {"topics", record.at("topics")},
                    {"agents", record.value("agents", nlohmann::json(nullptr))},
                    {"minutes", ReadingTime::minutes(content)},
                    {"published_at", record.at("published_at")}};
    article.content = content;
    article.updatedAt = record.at("updated_at");
    article.artifactId = record.at("artifact_id");
    article.revision = record.at("revision");
    store.put(std::move(article));
}

Reply publish(ArticleStore &store, PublishingState &state, const Call &call)
{
    const auto &userId = *call.userId;
    const auto artifactId = call.param("id");
    const auto noteIt = state.notes.find(artifactId);
    const Note *note = noteIt != state.notes.end() && noteIt->second.userId == userId ? &noteIt->second : nullptr;
    auto *existing = publicationOfUser(state, artifactId, userId);
    if (!note && !existing)
        return notFound("No such note.");

    Issues issues;
    const auto body = issues.objectBody(call);
    Classification classification;
    bool confirm = false;
    std::optional<std::string> authorName;
    if (issues.empty()) {
        readClassification(body, issues, classification);
        if (!body.contains("confirm") || !body.at("confirm").is_boolean())
            issues.add("invalid_type", {"confirm"}, "\"confirm\" must be true or false.");
        else
            confirm = body.at("confirm").get<bool>();
        if (body.contains("author_name") && !body.at("author_name").is_null()) {
            if (!body.at("author_name").is_string())
                issues.add("invalid_type", {"author_name"}, "\"author_name\" must be text.");
            else
                authorName = Text::trimmed(body.at("author_name").get<std::string>());
        }
    }
    auto *profile = state.profiles.contains(userId) ? &state.profiles.at(userId) : nullptr;
    if (issues.empty() && !profile && !authorName)
        issues.add("required", {"author_name"}, "A first publication needs an author name.");
    if (!issues.empty())
        return issues.reply();

    if (classification.topics.empty())
        return Reply::failure(400, "NOTES_CLASSIFICATION_REQUIRED", "Choose at least one topic.");
    if (note && !contains(publishableKinds, note->kind))
        return Reply::failure(400, "NOTES_NOT_PUBLISHABLE",
                              "Notes of the kind \"" + note->kind + "\" cannot be published.");
    if (profile && profile->banned)
        return Reply::failure(403, "NOTES_AUTHOR_BANNED", "This author may not publish.");
    if (existing && existing->status() == "removed")
        return Reply::failure(403, "NOTES_PUBLICATION_REMOVED", "This publication was removed and cannot come back.");
    if (!profile) {
        if (auto problem = nameProblem(state, *authorName, userId, "author_name"))
            return *problem;
    }

    const auto *article = existing ? store.article(existing->record.at("id")) : nullptr;
    const std::string title = note ? note->title : existing->record.at("title").get<std::string>();
    const std::string content = note ? note->content : article ? article->content : "";
    const auto script = scriptOf(title + "\n" + content);
    if (!script.empty() && script != scriptFor(classification.language)) {
        issues.add("language_mismatch", {"language"}, "The note is not written in the language given.");
        return issues.reply();
    }
    if (!confirm) {
        const auto findings = findingsIn(content);
        if (!findings.empty())
            return Reply::failure(422, "NOTES_PUBLISH_REVIEW", "The note holds personal details; confirm to publish.",
                                  {{"findings", findings}});
    }

    if (!profile)
        profile = &createProfile(store, state, userId, *authorName);
    const auto time = now();
    nlohmann::json record;
    if (existing) {
        record = existing->record;
    } else {
        const auto id = "art-" + artifactId.substr(0, 8) + artifactId.substr(9, 4);
        auto slug = slugOf(title);
        record = {{"id", id},
                  {"url", store.articleUrl(profile->handle, slug.empty() ? id : slug)},
                  {"artifact_id", artifactId},
                  {"status", "published"},
                  {"published_at", time}};
    }
    if (note) {
        record["revision"] = note->revision;
        record["title"] = note->title;
        record["summary"] = note->summary;
        record["agents"] = note->agents;
    }
    record["language"] = classification.language;
    record["topics"] = classification.topics;
    record["updated_at"] = time;
    state.publications[artifactId] = {userId, record};
    if (record.at("status") == "published")
        showPublicly(store, *profile, record, content);
    return Reply::envelope(record);
}

Reply classify(ArticleStore &store, PublishingState &state, const Call &call)
{
    auto *publication = publicationOfUser(state, call.param("id"), *call.userId);
    if (!publication)
        return notFound("This note is not published.");
    Issues issues;
    const auto body = issues.objectBody(call);
    Classification classification;
    if (issues.empty())
        readClassification(body, issues, classification);
    if (!issues.empty())
        return issues.reply();
    if (classification.topics.empty())
        return Reply::failure(400, "NOTES_CLASSIFICATION_REQUIRED", "Choose at least one topic.");
    if (publication->status() == "removed")
        return Reply::failure(403, "NOTES_PUBLICATION_REMOVED", "This publication was removed.");

    auto &record = publication->record;
    const auto *article = store.article(record.at("id"));
    const std::string content = article ? article->content : "";
    const auto script = scriptOf(record.at("title").get<std::string>() + "\n" + content);
    if (!script.empty() && script != scriptFor(classification.language)) {
        issues.add("language_mismatch", {"language"}, "The article is not written in the language given.");
        return issues.reply();
    }
    record["language"] = classification.language;
    record["topics"] = classification.topics;
    record["updated_at"] = now();
    if (article)
        showPublicly(store, state.profiles.at(*call.userId), record, content);
    return Reply::envelope(record);
}

std::vector<const Publication *> publicationsOf(const PublishingState &state, const std::string &userId)
{
    std::vector<const Publication *> mine;
    for (const auto &[artifactId, publication] : state.publications) {
        if (publication.userId == userId)
            mine.push_back(&publication);
    }
    std::stable_sort(mine.begin(), mine.end(), [](const Publication *a, const Publication *b) {
        return a->record.at("updated_at").get<std::int64_t>() > b->record.at("updated_at").get<std::int64_t>();
    });
    return mine;
}

Reply setAuthor(ArticleStore &store, PublishingState &state, const Call &call)
{
    const auto &userId = *call.userId;
    Issues issues;
    const auto body = issues.objectBody(call);
    if (issues.empty() && (!body.contains("name") || !body.at("name").is_string()))
        issues.add("required", {"name"}, "An author name is needed.");
    if (!issues.empty())
        return issues.reply();
    const auto name = Text::trimmed(body.at("name").get<std::string>());
    auto *profile = state.profiles.contains(userId) ? &state.profiles.at(userId) : nullptr;
    if (profile && profile->banned)
        return Reply::failure(403, "NOTES_AUTHOR_BANNED", "This author may not change their name.");
    if (profile && profile->name == name)
        return Reply::envelope(profileRecord(store, *profile));
    if (auto problem = nameProblem(state, name, userId, "name"))
        return *problem;
    if (!profile)
        return Reply::envelope(profileRecord(store, createProfile(store, state, userId, name)));

    const auto time = now();
    if (time < profile->canRenameAt)
        return Reply::failure(409, "NOTES_AUTHOR_RENAME_LIMIT", "The name was changed recently.",
                              {{"can_rename_at", profile->canRenameAt}});
    profile->name = name;
    profile->renamedAt = time;
    profile->canRenameAt = time + renameInterval;
    store.renameAuthor(userId, name);
    return Reply::envelope(profileRecord(store, *profile));
}

} // namespace

void addPublishingEndpoints(Service &service, const Fixtures &fixtures, std::shared_ptr<ArticleStore> store)
{
    auto state = std::make_shared<PublishingState>();
    const auto authors = fixtures.at("authors");
    const auto publishing = fixtures.at("publications");
    const auto notices = fixtures.at("notices");
    auto reseed = [state, store, authors, publishing, notices] { seed(*state, *store, authors, publishing, notices); };
    reseed();
    service.onReset(reseed);
    auto &api = service.api();
    const auto publication = base + "/artifacts/:id/publication";

    api.route("GET", publication,
              [state](const Call &call) {
                  const auto *found = publicationOfUser(*state, call.param("id"), *call.userId);
                  return found ? Reply::envelope(found->record) : notFound("This note is not published.");
              })
        .requiresSession();

    api.route("PUT", publication, [store, state](const Call &call) { return publish(*store, *state, call); })
        .requiresSession();

    api.route("PATCH", publication, [store, state](const Call &call) { return classify(*store, *state, call); })
        .requiresSession();

    api.route("DELETE", publication,
              [store, state](const Call &call) {
                  const auto *found = publicationOfUser(*state, call.param("id"), *call.userId);
                  if (!found)
                      return notFound("This note is not published.");
                  store->remove(found->record.at("id"));
                  state->publications.erase(call.param("id"));
                  return Reply::noContent();
              })
        .requiresSession();

    api.route("GET", base + "/publications",
              [state](const Call &call) {
                  Issues issues;
                  const Paging paging(call, publicationsLimit, issues);
                  auto records = nlohmann::json::array();
                  for (const auto *mine : publicationsOf(*state, *call.userId))
                      records.push_back(mine->record);
                  const auto page = paging.page(records, issues);
                  if (!issues.empty())
                      return issues.reply();
                  return Reply::page(page.items, page.nextCursor, page.hasMore);
              })
        .requiresSession();

    api.route("GET", base + "/publications/reads",
              [store, state](const Call &call) {
                  const auto profile = state->profiles.find(*call.userId);
                  const bool available = profile != state->profiles.end() && !profile->second.banned;
                  auto reads = nlohmann::json::array();
                  for (const auto *mine :
                       available ? publicationsOf(*state, *call.userId) : std::vector<const Publication *>{}) {
                      if (mine->status() != "published")
                          continue;
                      const std::string id = mine->record.at("id");
                      const auto earlier = state->earlierReads.find(id);
                      reads.push_back(
                          {{"publication_id", id},
                           {"reads", (earlier == state->earlierReads.end() ? 0 : earlier->second) + store->reads(id)}});
                  }
                  return Reply::envelope({{"available", available}, {"window_days", readWindowDays}, {"reads", reads}});
              })
        .requiresSession();

    api.route("GET", base + "/notices",
              [state](const Call &call) {
                  auto mine = nlohmann::json::array();
                  for (auto notice : state->notices) {
                      if (notice.at("user_id") != *call.userId)
                          continue;
                      notice.erase("user_id");
                      mine.push_back(notice);
                  }
                  std::stable_sort(mine.begin(), mine.end(), [](const auto &a, const auto &b) {
                      return a.at("created_at").template get<std::int64_t>()
                          > b.at("created_at").template get<std::int64_t>();
                  });
                  return Reply::envelope({{"notices", mine}});
              })
        .requiresSession();

    api.route("POST", base + "/notices/read",
              [state](const Call &call) {
                  for (auto &notice : state->notices) {
                      if (notice.at("user_id") == *call.userId)
                          notice["read"] = true;
                  }
                  return Reply::noContent();
              })
        .requiresSession();

    api.route("GET", base + "/author",
              [store, state](const Call &call) {
                  const auto profile = state->profiles.find(*call.userId);
                  if (profile == state->profiles.end())
                      return notFound("No author profile yet.");
                  return Reply::envelope(profileRecord(*store, profile->second));
              })
        .requiresSession();

    api.route("PUT", base + "/author", [store, state](const Call &call) { return setAuthor(*store, *state, call); })
        .requiresSession();
}

} // namespace PellarSample
