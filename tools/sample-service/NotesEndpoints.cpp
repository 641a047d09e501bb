#include "Endpoints.h"

#include "Encoding.h"
#include "Fixtures.h"
#include "Issues.h"
#include "NotesState.h"
#include "Paging.h"
#include "Service.h"
#include "Text.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

namespace PellarSample {

namespace {

using Note = NotesState::Note;
using Folder = NotesState::Folder;
using Revision = NotesState::Revision;
using json = nlohmann::json;

const std::string base = "/v1/apps/pellar/notes";
constexpr std::size_t listLimit = 50;
constexpr std::size_t searchLimit = 30;
constexpr std::size_t keptMax = 20;
constexpr std::int64_t undoWindow = 3600;
constexpr std::size_t suggestionMax = 2000;
const std::set<std::string> kinds = {"doc", "plan", "api", "report", "diagram", "page", "file", "memo", "template"};
const std::set<std::string> feedbackStates = {"open", "resolved", "dismissed"};

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Reply notFound(const std::string &what) { return Reply::failure(404, "NOTES_NOT_FOUND", what); }

std::string origin(const Call &call) { return "http://" + call.header("host").value_or("127.0.0.1"); }

template <typename T>
json optional(const std::optional<T> &value)
{
    return value ? json(*value) : json(nullptr);
}

// Four digits from the system's random source; never a seeded generator.
std::string randomPasscode()
{
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for a passcode");
    const std::uint32_t value
        = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    char text[8];
    std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(value % 10000));
    return text;
}

// ---- Reading request bodies ------------------------------------------------

std::optional<std::string> stringField(const json &body, const char *key, Issues &issues, bool required = true)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required)
            issues.add("required", {key}, std::string("\"") + key + "\" is required.");
        return std::nullopt;
    }
    if (!it->is_string()) {
        issues.add("invalid_type", {key}, std::string("\"") + key + "\" must be text.");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The records hold signed 64-bit integers; the JSON reader also takes
// unsigned ones up to 2^64 - 1.
bool isWholeNumber(const json &value)
{
    return value.is_number_integer()
        && (!value.is_number_unsigned() || value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX));
}

std::optional<std::int64_t> integerField(const json &body, const char *key, Issues &issues)
{
    const auto it = body.find(key);
    if (it == body.end() || !isWholeNumber(*it)) {
        issues.add("invalid_type", {key}, std::string("\"") + key + "\" must be a whole number.");
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

// The folder key of a body: absent, null (no folder) or an id.
struct FolderField {
    bool given = false;
    std::optional<std::string> id;
};

FolderField folderField(const json &body, const char *key, Issues &issues)
{
    FolderField field;
    const auto it = body.find(key);
    if (it == body.end())
        return field;
    field.given = true;
    if (it->is_string())
        field.id = it->get<std::string>();
    else if (!it->is_null())
        issues.add("invalid_type", {key}, std::string("\"") + key + "\" must be a folder id or null.");
    return field;
}

// ---- Records as the service reports them ----------------------------------

Folder *folderOf(NotesState &state, const std::string &userId, const std::string &id)
{
    const auto it = state.folders.find(id);
    return it == state.folders.end() || it->second.userId != userId ? nullptr : &it->second;
}

Note *noteOf(NotesState &state, const std::string &userId, const std::string &id)
{
    const auto it = state.notes.find(id);
    return it == state.notes.end() || it->second.userId != userId ? nullptr : &it->second;
}

json *recordOf(std::map<std::string, json> &records, const std::string &userId, const std::string &id)
{
    const auto it = records.find(id);
    return it == records.end() || it->second.at("user_id") != userId ? nullptr : &it->second;
}

json withoutOwner(json record)
{
    record.erase("user_id");
    return record;
}

// The records kept, each as shaped, newest first by key (a time in
// milliseconds on the shaped record).
json newestFirst(const std::map<std::string, json> &records, const std::function<bool(const json &)> &keep,
                 const std::function<json(const json &)> &shape, const char *key)
{
    auto list = json::array();
    for (const auto &[id, record] : records) {
        if (keep(record))
            list.push_back(shape(record));
    }
    std::sort(list.begin(), list.end(), [key](const json &a, const json &b) {
        return a.at(key).get<std::int64_t>() > b.at(key).get<std::int64_t>();
    });
    return list;
}

json callersNewestFirst(const Call &call, const std::map<std::string, json> &records,
                        const std::function<json(const json &)> &shape, const char *key)
{
    return newestFirst(
        records, [&call](const json &record) { return record.at("user_id") == *call.userId; }, shape, key);
}

json folderRecord(const NotesState &state, const Folder &folder)
{
    const auto files = std::count_if(state.notes.begin(), state.notes.end(), [&](const auto &entry) {
        const auto &note = entry.second;
        return note.live() && !note.archivedAt && note.folderId == folder.id;
    });
    return {{"id", folder.id},     {"parent_id", optional(folder.parentId)}, {"name", folder.name},
            {"file_count", files}, {"created_at", folder.createdAt},         {"updated_at", folder.updatedAt}};
}

json summaryRecord(const Note &note)
{
    return {{"id", note.id},
            {"number", note.number},
            {"type", note.type},
            {"title", note.current().title},
            {"revision", note.current().number},
            {"folder_id", optional(note.folderId)},
            {"archived_at", optional(note.archivedAt)},
            {"deleted_at", optional(note.deletedAt)},
            {"created_at", note.createdAt},
            {"updated_at", note.updatedAt},
            {"updated_by", note.updatedBy},
            {"source", optional(note.source)},
            {"suggested_folder", optional(note.suggestedFolder)},
            {"suggested_reason", optional(note.suggestedReason)}};
}

json attachmentRecord(const Call &call, const NotesState::Attachment &attachment)
{
    return {{"id", attachment.id},
            {"filename", attachment.filename},
            {"content_type", attachment.contentType},
            {"size_bytes", attachment.sizeBytes},
            {"url", origin(call) + base + "/attachments/" + attachment.id},
            {"width", optional(attachment.width)},
            {"height", optional(attachment.height)}};
}

json attachmentsOf(const Call &call, const NotesState &state, const Note &note)
{
    auto list = json::array();
    for (const auto &id : note.attachmentIds) {
        if (const auto it = state.attachments.find(id); it != state.attachments.end())
            list.push_back(attachmentRecord(call, it->second));
    }
    return list;
}

std::string pageUrl(const Note &note) { return "https://pellar.example/p/" + note.id; }

json artifactRecord(const Call &call, const NotesState &state, const Note &note)
{
    auto record = summaryRecord(note);
    record["content"] = note.current().content;
    record["attachments"] = attachmentsOf(call, state, note);
    record["page_url"] = pageUrl(note);
    record["language"] = optional(note.language);
    record["topics"] = note.topics;
    return record;
}

json revisionSummaryRecord(const Revision &revision)
{
    return {{"revision", revision.number},
            {"title", revision.title},
            {"summary", optional(revision.summary)},
            {"actor", revision.actor},
            {"actor_detail", optional(revision.actorDetail)},
            {"created_at", revision.createdAt},
            {"kept_at", optional(revision.keptAt)},
            {"label", optional(revision.label)}};
}

json revisionRecord(const Call &call, const NotesState &state, const Note &note, const Revision &revision)
{
    auto record = revisionSummaryRecord(revision);
    record["content"] = revision.content;
    record["attachments"] = attachmentsOf(call, state, note);
    record["page_url"] = pageUrl(note);
    return record;
}

json exportRecord(const Call &call, const NotesState &state, const Note &note)
{
    return {{"id", note.id},
            {"type", note.type},
            {"title", note.current().title},
            {"content", note.current().content},
            {"folder_id", optional(note.folderId)},
            {"archived_at", optional(note.archivedAt)},
            {"updated_at", note.updatedAt},
            {"attachments", attachmentsOf(call, state, note)}};
}

json feedbackRecord(NotesState &state, const json &stored)
{
    auto record = withoutOwner(stored);
    const auto note = state.notes.find(stored.at("artifact_id"));
    record["artifact_title"] = note == state.notes.end() ? "" : note->second.current().title;
    const auto share = state.shares.find(stored.at("share_id"));
    record["share_name"] = share == state.shares.end() ? json(nullptr) : share->second.at("name");
    return record;
}

json tidyCounts(const json &proposal)
{
    json counts = {{"merge", 0}, {"move", 0}, {"archive", 0}, {"folder", 0}};
    for (const auto &step : proposal.at("suggestions")) {
        const std::string kind = step.at("kind");
        if (counts.contains(kind))
            counts[kind] = counts[kind].get<int>() + 1;
    }
    return counts;
}

json tidySummaryRecord(const json &stored)
{
    return {{"id", stored.at("id")},
            {"status", stored.at("status")},
            {"source", stored.value("source", json(nullptr))},
            {"summary", stored.value("summary", json(nullptr))},
            {"counts", tidyCounts(stored)},
            {"created_at", stored.at("created_at")}};
}

json tidyRecord(const json &stored)
{
    auto record = withoutOwner(stored);
    record["counts"] = tidyCounts(stored);
    return record;
}

// Newest change first; the id breaks ties so pages never overlap.
std::vector<const Note *> sortedNotes(const NotesState &state, const std::string &userId,
                                      const std::function<bool(const Note &)> &keep)
{
    std::vector<const Note *> picked;
    for (const auto &[id, note] : state.notes) {
        if (note.userId == userId && keep(note))
            picked.push_back(&note);
    }
    std::sort(picked.begin(), picked.end(), [](const Note *a, const Note *b) {
        return a->updatedAt != b->updatedAt ? a->updatedAt > b->updatedAt : a->id < b->id;
    });
    return picked;
}

Reply pageOf(const Call &call, const json &all, std::size_t defaultLimit)
{
    Issues issues;
    const Paging paging(call, defaultLimit, issues);
    const auto page = paging.page(all, issues);
    if (!issues.empty())
        return issues.reply();
    return Reply::page(page.items, page.nextCursor, page.hasMore);
}

void touch(Note &note, const Call &call)
{
    note.updatedAt = std::max(now(), note.updatedAt + 1);
    note.updatedBy = call.userId ? *call.userId : "";
}

// A folder may not move below itself or one of its own, however deep. The
// chain is walked whole; it cannot be longer than there are folders.
bool wouldCycle(NotesState &state, const std::string &folderId, std::optional<std::string> parent)
{
    for (std::size_t steps = 0; parent && steps <= state.folders.size(); ++steps) {
        if (*parent == folderId)
            return true;
        const auto it = state.folders.find(*parent);
        parent = it == state.folders.end() ? std::nullopt : it->second.parentId;
    }
    return false;
}

// A text around the first match of `needle`, cut at character boundaries.
std::string snippetAround(const std::string &text, std::size_t at, std::size_t length)
{
    constexpr std::size_t margin = 40;
    auto start = at > margin ? at - margin : 0;
    auto end = std::min(text.size(), at + length + margin);
    auto continuation
        = [&](std::size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    while (start > 0 && continuation(start))
        --start;
    while (end < text.size() && continuation(end))
        ++end;
    std::string snippet = text.substr(start, end - start);
    std::replace(snippet.begin(), snippet.end(), '\n', ' ');
    return (start > 0 ? "…" : "") + snippet + (end < text.size() ? "…" : "");
}

// ---- The routes' frame -----------------------------------------------------

// Every notes endpoint needs a session and works on the caller's own
// records; one whose path names a record answers 404 when the caller has no
// such record, before its handler runs.
class NotesRoutes final {
public:
    using Handler = std::function<Reply(const Call &, NotesState &)>;

    NotesRoutes(Router &api, std::shared_ptr<NotesState> state)
        : api_(api)
        , state_(std::move(state))
    {
    }

    void add(std::string method, const std::string &path, Handler handler) const
    {
        api_.route(std::move(method), base + path,
                   [state = state_, handler = std::move(handler)](const Call &call) { return handler(call, *state); })
            .requiresSession();
    }

    // `find` gives the caller's record that the path names, or null.
    template <typename Find, typename RecordHandler>
    void on(std::string method, const std::string &path, Find find, const char *missing, RecordHandler handler) const
    {
        add(std::move(method), path, [find, missing, handler](const Call &call, NotesState &state) {
            auto record = find(state, call);
            return record ? handler(call, state, *record) : notFound(missing);
        });
    }

private:
    Router &api_;
    std::shared_ptr<NotesState> state_;
};

// The caller's records named by the path's ":id".
Note *ownNote(NotesState &state, const Call &call) { return noteOf(state, *call.userId, call.param("id")); }

Note *liveNote(NotesState &state, const Call &call)
{
    auto *note = ownNote(state, call);
    return note && note->live() ? note : nullptr;
}

Folder *ownFolder(NotesState &state, const Call &call) { return folderOf(state, *call.userId, call.param("id")); }

NotesState::Attachment *ownAttachment(NotesState &state, const Call &call)
{
    const auto found = state.attachments.find(call.param("id"));
    return found == state.attachments.end() || found->second.userId != *call.userId ? nullptr : &found->second;
}

template <std::map<std::string, json> NotesState::*records>
json *own(NotesState &state, const Call &call)
{
    return recordOf(state.*records, *call.userId, call.param("id"));
}

struct NoteRevision {
    Note &note;
    Revision &revision;
};

// The note's revision that the path's ":number" names.
std::optional<NoteRevision> ownRevision(NotesState &state, const Call &call);

// For endpoints that take "{}": a refusal unless the body is a JSON object.
std::optional<Reply> unlessObjectBody(const Call &call)
{
    Issues issues;
    issues.objectBody(call);
    return issues.empty() ? std::nullopt : std::optional(issues.reply());
}

// ---- Folders and notes -----------------------------------------------------

void addFolderRoutes(const NotesRoutes &routes)
{
    routes.add("GET", "/folders", [](const Call &call, NotesState &state) {
        std::vector<const Folder *> mine;
        for (const auto &[id, folder] : state.folders) {
            if (folder.userId == *call.userId)
                mine.push_back(&folder);
        }
        std::sort(mine.begin(), mine.end(),
                  [](const Folder *a, const Folder *b) { return a->createdAt < b->createdAt; });
        auto folders = json::array();
        for (const auto *folder : mine)
            folders.push_back(folderRecord(state, *folder));
        const auto inbox = sortedNotes(state, *call.userId, [](const Note &note) {
            return note.live() && !note.archivedAt && !note.folderId && note.type != "template";
        });
        std::int64_t openFeedback = 0;
        for (const auto &[id, item] : state.feedback) {
            if (item.at("user_id") == *call.userId && item.at("status") == "open")
                ++openFeedback;
        }
        const bool fixtureUser = *call.userId == state.fixtureUser;
        return Reply::envelope({{"folders", folders},
                                {"inbox_count", inbox.size()},
                                {"plugin_connected", fixtureUser && state.pluginConnected},
                                {"feedback_count", openFeedback},
                                {"notice_count", nullptr}});
    });

    routes.add("POST", "/folders", [](const Call &call, NotesState &state) {
        Issues issues;
        const auto body = issues.objectBody(call);
        const auto name = issues.empty() ? stringField(body, "name", issues) : std::nullopt;
        if (name && Text::trimmed(*name).empty())
            issues.add("required", {"name"}, "A folder needs a name.");
        if (issues.empty() && !body.contains("parent_id"))
            issues.add("required", {"parent_id"}, "\"parent_id\" is required, null for the top level.");
        const auto parent = folderField(body, "parent_id", issues);
        if (!issues.empty())
            return issues.reply();
        if (parent.id && !folderOf(state, *call.userId, *parent.id))
            return notFound("No such parent folder.");
        const auto time = now();
        Folder folder{state.newId("fld"), *call.userId, parent.id, Text::trimmed(*name), time, time};
        state.folders[folder.id] = folder;
        return Reply::envelope(folderRecord(state, folder), 201);
    });

    routes.on("PATCH", "/folders/:id", ownFolder, "No such folder.",
              [](const Call &call, NotesState &state, Folder &folder) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto name = issues.empty() ? stringField(body, "name", issues, false) : std::nullopt;
                  if (name && Text::trimmed(*name).empty())
                      issues.add("required", {"name"}, "A folder needs a name.");
                  const auto parent = folderField(body, "parent_id", issues);
                  if (issues.empty() && !name && !parent.given)
                      issues.add("required", {}, "Give a new \"name\" or \"parent_id\".");
                  if (!issues.empty())
                      return issues.reply();
                  if (parent.given) {
                      if (parent.id && !folderOf(state, *call.userId, *parent.id))
                          return notFound("No such parent folder.");
                      if (wouldCycle(state, folder.id, parent.id))
                          return Reply::failure(409, "NOTES_FOLDER_CYCLE", "A folder cannot move into itself.");
                      folder.parentId = parent.id;
                  }
                  if (name)
                      folder.name = Text::trimmed(*name);
                  folder.updatedAt = now();
                  return Reply::noContent();
              });

    routes.on("DELETE", "/folders/:id", ownFolder, "No such folder.",
              [](const Call &, NotesState &state, Folder &folder) {
                  // Its notes go to the inbox, its folders up one level.
                  const auto id = folder.id;
                  const auto parent = folder.parentId;
                  for (auto &[noteId, note] : state.notes) {
                      if (note.folderId == id)
                          note.folderId.reset();
                  }
                  for (auto &[childId, child] : state.folders) {
                      if (child.parentId == id)
                          child.parentId = parent;
                  }
                  state.folders.erase(id);
                  return Reply::noContent();
              });
}

Reply listNotes(const Call &call, NotesState &state, bool trash)
{
    const auto view = call.query("view");
    const auto folderId = call.query("folder_id");
    std::function<bool(const Note &)> keep;
    if (trash) {
        keep = [](const Note &note) { return !note.live(); };
    } else if (folderId) {
        if (!folderOf(state, *call.userId, *folderId))
            return notFound("No such folder.");
        keep = [id = *folderId](const Note &note) { return note.live() && !note.archivedAt && note.folderId == id; };
    } else if (!view) {
        keep = [](const Note &note) { return note.live() && !note.archivedAt && note.type != "template"; };
    } else if (*view == "inbox") {
        keep = [](const Note &note) {
            return note.live() && !note.archivedAt && !note.folderId && note.type != "template";
        };
    } else if (*view == "archive") {
        keep = [](const Note &note) { return note.live() && note.archivedAt.has_value(); };
    } else if (*view == "templates") {
        keep = [](const Note &note) { return note.live() && note.type == "template"; };
    } else {
        Issues issues;
        issues.add("invalid_view", {"view"}, "The view must be inbox, archive or templates.");
        return issues.reply();
    }
    auto all = json::array();
    for (const auto *note : sortedNotes(state, *call.userId, keep))
        all.push_back(summaryRecord(*note));
    return pageOf(call, all, listLimit);
}

Revision *revisionOf(Note &note, const std::string &number)
{
    for (auto &revision : note.revisions) {
        if (std::to_string(revision.number) == number)
            return &revision;
    }
    return nullptr;
}

std::optional<NoteRevision> ownRevision(NotesState &state, const Call &call)
{
    auto *note = ownNote(state, call);
    auto *revision = note ? revisionOf(*note, call.param("number")) : nullptr;
    return revision ? std::optional<NoteRevision>({*note, *revision}) : std::nullopt;
}

// The action of a batch on one note; false when it changed nothing.
bool applyBatch(Note &note, const std::string &action, const FolderField &folder, std::int64_t time)
{
    if (action == "archive" && note.live() && !note.archivedAt) {
        note.archivedAt = time;
    } else if (action == "unarchive" && note.archivedAt) {
        note.archivedAt.reset();
    } else if (action == "trash" && note.live()) {
        note.deletedAt = time;
    } else if (action == "restore" && !note.live()) {
        note.deletedAt.reset();
    } else if (action == "move" && note.live() && note.folderId != folder.id) {
        note.folderId = folder.id;
    } else {
        return false;
    }
    note.updatedAt = std::max(time, note.updatedAt + 1);
    return true;
}

void addNoteRoutes(const NotesRoutes &routes)
{
    routes.add("GET", "/artifacts", [](const Call &call, NotesState &state) { return listNotes(call, state, false); });
    routes.add("GET", "/trash", [](const Call &call, NotesState &state) { return listNotes(call, state, true); });

    routes.add("POST", "/artifacts", [](const Call &call, NotesState &state) {
        Issues issues;
        const auto body = issues.objectBody(call);
        const auto type = issues.empty() ? stringField(body, "type", issues) : std::nullopt;
        const auto title = issues.empty() ? stringField(body, "title", issues) : std::nullopt;
        const auto content = issues.empty() ? stringField(body, "content", issues) : std::nullopt;
        const auto writer = issues.empty() ? stringField(body, "written_by", issues, false) : std::nullopt;
        const auto folder = folderField(body, "folder_id", issues);
        if (type && !kinds.contains(*type))
            issues.add("invalid_type", {"type"}, "Not a kind of note: " + *type);
        if (!issues.empty())
            return issues.reply();
        if (folder.id && !folderOf(state, *call.userId, *folder.id))
            return notFound("No such folder.");
        const auto time = now();
        Note note;
        note.id = state.newId("note");
        note.userId = *call.userId;
        note.number = state.nextNumber++;
        note.type = *type;
        note.folderId = folder.id;
        note.createdAt = time;
        note.updatedAt = time;
        note.updatedBy = *call.userId;
        note.source = "app";
        note.topics = nullptr;
        note.revisions.push_back(
            {1, *title, *content, std::nullopt, writer ? "agent" : "user", writer, time, std::nullopt, std::nullopt});
        auto &stored = state.notes[note.id] = std::move(note);
        return Reply::envelope(artifactRecord(call, state, stored), 201);
    });

    routes.add("POST", "/artifacts/batch", [](const Call &call, NotesState &state) {
        Issues issues;
        const auto body = issues.objectBody(call);
        const auto action = issues.empty() ? stringField(body, "action", issues) : std::nullopt;
        const auto folder = folderField(body, "folder_id", issues);
        const auto ids = body.find("ids");
        if (issues.empty()
            && (ids == body.end() || !ids->is_array()
                || !std::all_of(ids->begin(), ids->end(), [](const json &id) { return id.is_string(); })))
            issues.add("invalid_type", {"ids"}, "\"ids\" must be a list of note ids.");
        static const std::set<std::string> actions = {"archive", "unarchive", "trash", "restore", "move"};
        if (action && !actions.contains(*action))
            issues.add("invalid_action", {"action"}, "Not a batch action: " + *action);
        if (action == "move" && !folder.given)
            issues.add("required", {"folder_id"}, "Moving needs \"folder_id\", null for the inbox.");
        if (!issues.empty())
            return issues.reply();
        if (folder.id && !folderOf(state, *call.userId, *folder.id))
            return notFound("No such folder.");
        const auto time = now();
        std::int64_t changed = 0;
        for (const auto &id : *ids) {
            if (auto *note = noteOf(state, *call.userId, id.get<std::string>()))
                changed += applyBatch(*note, *action, folder, time) ? 1 : 0;
        }
        return Reply::envelope({{"changed", changed}});
    });

    routes.on("GET", "/artifacts/:id", ownNote, "No such note.", [](const Call &call, NotesState &state, Note &note) {
        return Reply::envelope(artifactRecord(call, state, note));
    });

    routes.on("PATCH", "/artifacts/:id", ownNote, "No such note.", [](const Call &call, NotesState &state, Note &note) {
        Issues issues;
        const auto body = issues.objectBody(call);
        static const std::set<std::string> known = {"type", "folder_id", "archived", "language", "topics"};
        for (const auto &[key, value] : body.items()) {
            if (!known.contains(key))
                issues.add("unknown_field", {key}, "A note has no field \"" + key + "\" to change.");
        }
        const auto type = stringField(body, "type", issues, false);
        if (type && !kinds.contains(*type))
            issues.add("invalid_type", {"type"}, "Not a kind of note: " + *type);
        const auto folder = folderField(body, "folder_id", issues);
        const auto archived = body.find("archived");
        if (archived != body.end() && !archived->is_boolean())
            issues.add("invalid_type", {"archived"}, "\"archived\" must be true or false.");
        const auto language = stringField(body, "language", issues, false);
        const auto topics = body.find("topics");
        if (topics != body.end() && !topics->is_null()
            && (!topics->is_array()
                || !std::all_of(topics->begin(), topics->end(), [](const json &t) { return t.is_string(); })))
            issues.add("invalid_type", {"topics"}, "\"topics\" must be a list of texts.");
        if (!issues.empty())
            return issues.reply();
        if (folder.id && !folderOf(state, *call.userId, *folder.id))
            return notFound("No such folder.");
        if (type)
            note.type = *type;
        if (folder.given)
            note.folderId = folder.id;
        if (archived != body.end())
            note.archivedAt = archived->get<bool>() ? std::optional<std::int64_t>(now()) : std::nullopt;
        if (language)
            note.language = language;
        if (topics != body.end())
            note.topics = *topics;
        touch(note, call);
        return Reply::noContent();
    });

    routes.on("DELETE", "/artifacts/:id", liveNote, "No such note.", [](const Call &, NotesState &, Note &note) {
        note.deletedAt = now();
        return Reply::noContent();
    });

    routes.on("POST", "/artifacts/:id/undelete", ownNote, "No such note.",
              [](const Call &call, NotesState &, Note &note) {
                  if (auto refused = unlessObjectBody(call))
                      return *refused;
                  note.deletedAt.reset();
                  return Reply::noContent();
              });

    routes.on("POST", "/artifacts/:id/revisions", liveNote, "No such note.",
              [](const Call &call, NotesState &state, Note &note) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto baseRevision = issues.empty() ? integerField(body, "base_revision", issues) : std::nullopt;
                  const auto title = issues.empty() ? stringField(body, "title", issues) : std::nullopt;
                  const auto content = issues.empty() ? stringField(body, "content", issues) : std::nullopt;
                  const auto summary = issues.empty() ? stringField(body, "summary", issues, false) : std::nullopt;
                  if (!issues.empty())
                      return issues.reply();
                  if (*baseRevision != note.current().number)
                      return Reply::failure(409, "NOTES_REVISION_CONFLICT", "The note changed since that revision.",
                                            {{"revision", note.current().number}});
                  touch(note, call);
                  note.revisions.push_back({note.current().number + 1, *title, *content, summary, "user", std::nullopt,
                                            note.updatedAt, std::nullopt, std::nullopt});
                  return Reply::envelope(artifactRecord(call, state, note));
              });

    routes.on("POST", "/artifacts/:id/restore", liveNote, "No such note.",
              [](const Call &call, NotesState &, Note &note) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto number = issues.empty() ? integerField(body, "revision", issues) : std::nullopt;
                  const auto baseRevision = issues.empty() ? integerField(body, "base_revision", issues) : std::nullopt;
                  if (!issues.empty())
                      return issues.reply();
                  if (*baseRevision != note.current().number)
                      return Reply::failure(409, "NOTES_REVISION_CONFLICT", "The note changed since that revision.",
                                            {{"revision", note.current().number}});
                  const auto *old = revisionOf(note, std::to_string(*number));
                  if (!old)
                      return notFound("No such revision.");
                  const auto restored = *old;
                  touch(note, call);
                  note.revisions.push_back({note.current().number + 1, restored.title, restored.content,
                                            "Restored revision " + std::to_string(restored.number), "user",
                                            std::nullopt, note.updatedAt, std::nullopt, std::nullopt});
                  return Reply::noContent();
              });

    routes.on("GET", "/artifacts/:id/revisions", ownNote, "No such note.",
              [](const Call &call, NotesState &, Note &note) {
                  auto all = json::array();
                  for (auto it = note.revisions.rbegin(); it != note.revisions.rend(); ++it)
                      all.push_back(revisionSummaryRecord(*it));
                  return pageOf(call, all, listLimit);
              });

    routes.on("GET", "/artifacts/:id/revisions/:number", ownRevision, "No such revision.",
              [](const Call &call, NotesState &state, NoteRevision &found) {
                  return Reply::envelope(revisionRecord(call, state, found.note, found.revision));
              });

    routes.on("PUT", "/artifacts/:id/revisions/:number/keep", ownRevision, "No such revision.",
              [](const Call &call, NotesState &, NoteRevision &found) {
                  auto &[note, revision] = found;
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto label = issues.empty() ? stringField(body, "label", issues) : std::nullopt;
                  if (!issues.empty())
                      return issues.reply();
                  const auto kept = std::count_if(note.revisions.begin(), note.revisions.end(),
                                                  [](const Revision &r) { return r.keptAt.has_value(); });
                  if (!revision.keptAt && static_cast<std::size_t>(kept) >= keptMax)
                      return Reply::failure(409, "NOTES_KEEP_LIMIT", "At most 20 revisions of a note can be kept.",
                                            {{"max", keptMax}});
                  if (!revision.keptAt)
                      revision.keptAt = now();
                  revision.label = *label;
                  return Reply::envelope(revisionSummaryRecord(revision));
              });

    routes.on("DELETE", "/artifacts/:id/revisions/:number/keep", ownRevision, "No such revision.",
              [](const Call &, NotesState &, NoteRevision &found) {
                  found.revision.keptAt.reset();
                  found.revision.label.reset();
                  return Reply::noContent();
              });

    routes.add("GET", "/search", [](const Call &call, NotesState &state) {
        const auto query = Text::trimmed(call.query("q").value_or(""));
        Issues issues;
        if (query.empty())
            issues.add("required", {"q"}, "Search for something.");
        std::size_t limit = searchLimit;
        if (const auto text = call.query("limit")) {
            try {
                limit = std::stoul(*text);
            } catch (const std::exception &) {
                limit = 0;
            }
            if (limit < 1 || limit > 100)
                issues.add("invalid_limit", {"limit"}, "The limit must be a whole number from 1 to 100.");
        }
        if (!issues.empty())
            return issues.reply();
        const auto needle = Encoding::lower(query);
        auto hits = json::array();
        for (const auto *note : sortedNotes(state, *call.userId, [](const Note &n) { return n.live(); })) {
            if (hits.size() >= limit)
                break;
            const auto &current = note->current();
            const auto inTitle = Encoding::lower(current.title).find(needle);
            const auto inContent = Encoding::lower(current.content).find(needle);
            if (inTitle == std::string::npos && inContent == std::string::npos)
                continue;
            const auto snippet = inContent != std::string::npos
                ? snippetAround(current.content, inContent, needle.size())
                : snippetAround(current.content, 0, 0);
            hits.push_back({{"artifact_id", note->id},
                            {"type", note->type},
                            {"title", current.title},
                            {"folder_id", optional(note->folderId)},
                            {"snippet", snippet},
                            {"archived", note->archivedAt.has_value()},
                            {"updated_at", note->updatedAt}});
        }
        return Reply::envelope({{"hits", hits}});
    });

    routes.add("GET", "/export", [](const Call &call, NotesState &state) {
        auto all = json::array();
        for (const auto *note : sortedNotes(state, *call.userId, [](const Note &n) { return n.live(); }))
            all.push_back(exportRecord(call, state, *note));
        return pageOf(call, all, 100);
    });
}

// ---- Shares and feedback ---------------------------------------------------

void addShareRoutes(const NotesRoutes &routes)
{
    routes.on("GET", "/artifacts/:id/shares", ownNote, "No such note.",
              [](const Call &, NotesState &state, Note &note) {
                  const json shares = newestFirst(
                      state.shares, [&note](const json &share) { return share.at("artifact_id") == note.id; },
                      [](const json &record) { return withoutOwner(record); }, "created_at");
                  return Reply::envelope({{"shares", shares}});
              });

    routes.on("POST", "/artifacts/:id/shares", liveNote, "No such note.",
              [](const Call &call, NotesState &state, Note &note) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto name = issues.empty() ? stringField(body, "name", issues, false) : std::nullopt;
                  auto access = issues.empty() ? stringField(body, "access", issues, false) : std::nullopt;
                  const auto passcode = issues.empty() ? stringField(body, "passcode", issues, false) : std::nullopt;
                  if (!access)
                      access = "link";
                  if (*access != "link" && *access != "passcode" && *access != "login")
                      issues.add("invalid_access", {"access"}, "Access is link, passcode or login.");
                  auto emails = body.value("emails", json::array());
                  if (!emails.is_array() || !std::all_of(emails.begin(), emails.end(), [](const json &e) {
                          return e.is_string() && e.get<std::string>().find('@') != std::string::npos;
                      }))
                      issues.add("invalid_emails", {"emails"}, "\"emails\" must be a list of e-mail addresses.");
                  if (*access == "login" && emails.empty())
                      issues.add("required", {"emails"}, "A sign-in share needs the readers' addresses.");
                  if (passcode && (passcode->size() < 4 || passcode->size() > 32))
                      issues.add("invalid_passcode", {"passcode"}, "A passcode has 4 to 32 characters.");
                  const auto revision = body.find("revision");
                  if (revision != body.end() && !revision->is_null() && !isWholeNumber(*revision))
                      issues.add("invalid_type", {"revision"}, "\"revision\" must be a revision number.");
                  const auto expires = body.find("expires_at");
                  if (expires != body.end() && !expires->is_null() && !isWholeNumber(*expires))
                      issues.add("invalid_type", {"expires_at"}, "\"expires_at\" must be a time.");
                  const auto feedback = body.find("feedback");
                  if (feedback != body.end() && !feedback->is_boolean())
                      issues.add("invalid_type", {"feedback"}, "\"feedback\" must be true or false.");
                  if (!issues.empty())
                      return issues.reply();
                  const auto id = state.newId("shr");
                  json share
                      = {{"id", id},
                         {"artifact_id", note.id},
                         {"token", "tk-" + id + "-" + randomPasscode()},
                         {"name", name.value_or(note.current().title)},
                         {"access", *access},
                         {"passcode", *access == "passcode" ? json(passcode.value_or(randomPasscode())) : json()},
                         {"emails", emails},
                         {"revision", revision != body.end() ? *revision : json()},
                         {"expires_at", expires != body.end() ? *expires : json()},
                         {"opened_count", 0},
                         {"last_opened_at", nullptr},
                         {"locked", false},
                         {"feedback", feedback != body.end() ? *feedback : json(false)},
                         {"created_at", now()},
                         {"sharer", nullptr},
                         {"user_id", *call.userId}};
                  state.shares[id] = share;
                  return Reply::envelope(withoutOwner(share), 201);
              });

    routes.on("POST", "/shares/:id/passcode", own<&NotesState::shares>, "No such share.",
              [](const Call &call, NotesState &, json &share) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto passcode = issues.empty() ? stringField(body, "passcode", issues, false) : std::nullopt;
                  if (passcode && (passcode->size() < 4 || passcode->size() > 32))
                      issues.add("invalid_passcode", {"passcode"}, "A passcode has 4 to 32 characters.");
                  if (!issues.empty())
                      return issues.reply();
                  const auto chosen = passcode.value_or(randomPasscode());
                  share["passcode"] = chosen;
                  share["access"] = "passcode";
                  return Reply::envelope({{"passcode", chosen}});
              });

    routes.on("PATCH", "/shares/:id", own<&NotesState::shares>, "No such share.",
              [](const Call &call, NotesState &, json &share) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto feedback = body.find("feedback");
                  if (issues.empty() && (feedback == body.end() || !feedback->is_boolean()))
                      issues.add("invalid_type", {"feedback"}, "\"feedback\" must be true or false.");
                  if (!issues.empty())
                      return issues.reply();
                  share["feedback"] = *feedback;
                  return Reply::noContent();
              });

    routes.on("DELETE", "/shares/:id", own<&NotesState::shares>, "No such share.",
              [](const Call &call, NotesState &state, json &) {
                  state.shares.erase(call.param("id"));
                  return Reply::noContent();
              });

    routes.on("GET", "/artifacts/:id/feedback", ownNote, "No such note.",
              [](const Call &, NotesState &state, Note &note) {
                  const json list = newestFirst(
                      state.feedback, [&note](const json &item) { return item.at("artifact_id") == note.id; },
                      [&state](const json &record) { return feedbackRecord(state, record); }, "created_at");
                  return Reply::envelope({{"feedback", list}});
              });

    routes.add("GET", "/feedback", [](const Call &call, NotesState &state) {
        const json list = newestFirst(
            state.feedback,
            [&call](const json &item) { return item.at("user_id") == *call.userId && item.at("status") == "open"; },
            [&state](const json &record) { return feedbackRecord(state, record); }, "created_at");
        return pageOf(call, list, listLimit);
    });

    routes.on("PATCH", "/feedback/:id", own<&NotesState::feedback>, "No such feedback.",
              [](const Call &call, NotesState &state, json &item) {
                  Issues issues;
                  const auto body = issues.objectBody(call);
                  const auto status = issues.empty() ? stringField(body, "status", issues) : std::nullopt;
                  if (status && !feedbackStates.contains(*status))
                      issues.add("invalid_status", {"status"}, "The status is open, resolved or dismissed.");
                  if (!issues.empty())
                      return issues.reply();
                  item["status"] = *status;
                  const auto note = state.notes.find(item.at("artifact_id"));
                  item["resolved_revision"] = *status == "resolved" && note != state.notes.end()
                      ? json(note->second.current().number)
                      : json(nullptr);
                  item["updated_at"] = now();
                  return Reply::envelope(feedbackRecord(state, item));
              });
}

// ---- Tidy proposals, templates, suggestions, uploads, connections ---------

void addTidyRoutes(const NotesRoutes &routes)
{
    routes.add("GET", "/tidy", [](const Call &call, NotesState &state) {
        return Reply::envelope({{"proposals", callersNewestFirst(call, state.tidy, tidySummaryRecord, "created_at")}});
    });

    routes.on("GET", "/tidy/:id", own<&NotesState::tidy>, "No such proposal.",
              [](const Call &, NotesState &, json &proposal) { return Reply::envelope(tidyRecord(proposal)); });

    routes.on(
        "POST", "/tidy/:id/apply", own<&NotesState::tidy>, "No such proposal.",
        [](const Call &call, NotesState &, json &proposal) {
            Issues issues;
            const auto body = issues.objectBody(call);
            const auto picked = body.find("suggestions");
            const auto count = proposal.at("suggestions").size();
            if (issues.empty() && (picked == body.end() || !picked->is_array()))
                issues.add("invalid_type", {"suggestions"}, "\"suggestions\" must be a list of positions.");
            else if (issues.empty()) {
                for (std::size_t i = 0; i < picked->size(); ++i) {
                    const auto &position = picked->at(i);
                    if (!isWholeNumber(position) || position.get<std::int64_t>() < 0
                        || position.get<std::size_t>() >= count)
                        issues.add("invalid_position", {"suggestions", i}, "Not a suggestion of this proposal.");
                }
            }
            if (!issues.empty())
                return issues.reply();
            if (proposal.at("status") != "open")
                return Reply::failure(409, "NOTES_TIDY_NOT_OPEN", "Only an open proposal can be applied.");
            const std::set<std::int64_t> chosen(picked->begin(), picked->end());
            auto results = json::array();
            for (std::size_t i = 0; i < count; ++i)
                results.push_back(
                    {{"index", i},
                     {"status", chosen.contains(static_cast<std::int64_t>(i)) ? "applied" : "skipped"},
                     {"reason", chosen.contains(static_cast<std::int64_t>(i)) ? json(nullptr) : json("not chosen")}});
            const auto time = now();
            proposal["status"] = "applied";
            proposal["applied_at"] = time;
            proposal["undo_until"] = time + undoWindow;
            proposal["results"] = results;
            return Reply::envelope(tidyRecord(proposal));
        });

    routes.on("POST", "/tidy/:id/undo", own<&NotesState::tidy>, "No such proposal.",
              [](const Call &call, NotesState &, json &proposal) {
                  if (auto refused = unlessObjectBody(call))
                      return *refused;
                  const auto until = proposal.value("undo_until", json(nullptr));
                  if (proposal.at("status") != "applied" || !until.is_number_integer()
                      || now() >= until.get<std::int64_t>())
                      return Reply::failure(409, "NOTES_TIDY_UNDO_EXPIRED", "This proposal can no longer be undone.");
                  proposal["status"] = "undone";
                  proposal["undo_until"] = nullptr;
                  return Reply::envelope(tidyRecord(proposal));
              });

    routes.on("POST", "/tidy/:id/dismiss", own<&NotesState::tidy>, "No such proposal.",
              [](const Call &call, NotesState &, json &proposal) {
                  if (auto refused = unlessObjectBody(call))
                      return *refused;
                  if (proposal.at("status") != "open")
                      return Reply::failure(409, "NOTES_TIDY_NOT_OPEN", "Only an open proposal can be dismissed.");
                  proposal["status"] = "dismissed";
                  return Reply::envelope(tidyRecord(proposal));
              });

    routes.add("GET", "/templates/builtin", [](const Call &call, NotesState &state) {
        const auto language = call.query("lang").value_or("en");
        const auto found = state.templates.find(language);
        auto list = found != state.templates.end() ? *found : state.templates.at("en");
        for (auto &entry : list) {
            const auto replaced = state.replacedTemplates.find(entry.at("key"));
            const Note *mine
                = replaced == state.replacedTemplates.end() ? nullptr : noteOf(state, *call.userId, replaced->second);
            entry["replaced_by"]
                = mine && mine->live() ? json{{"id", mine->id}, {"title", mine->current().title}} : json(nullptr);
        }
        return Reply::envelope({{"templates", list}});
    });
}

void addAccountRoutes(const NotesRoutes &routes)
{
    routes.add("POST", "/suggestions", [](const Call &call, NotesState &state) {
        Issues issues;
        const auto body = issues.objectBody(call);
        const auto text = issues.empty() ? stringField(body, "body", issues) : std::nullopt;
        const auto platform = issues.empty() ? stringField(body, "platform", issues) : std::nullopt;
        const auto locale = issues.empty() ? stringField(body, "locale", issues) : std::nullopt;
        const auto version = issues.empty() ? stringField(body, "app_version", issues, false) : std::nullopt;
        if (text && Text::trimmed(*text).empty())
            issues.add("required", {"body"}, "The suggestion is empty.");
        else if (text && Text::visibleLength(Text::trimmed(*text)) > suggestionMax)
            issues.add("too_long", {"body"}, "A suggestion has at most 2000 characters.");
        if (!issues.empty())
            return issues.reply();
        state.suggestions.push_back({{"user_id", *call.userId},
                                     {"body", *text},
                                     {"platform", *platform},
                                     {"locale", *locale},
                                     {"app_version", optional(version)}});
        return Reply::noContent();
    });

    routes.add("POST", "/attachments", [](const Call &call, NotesState &state) {
        Issues issues;
        const auto type = call.header("content-type").value_or("");
        const auto encodedName = call.header("x-pellar-filename").value_or("");
        const auto filename = Encoding::percentDecode(encodedName, false);
        if (type.empty() || type.find('/') == std::string::npos)
            issues.add("invalid_content_type", {"content-type"}, "Give the file's media type.");
        if (filename.empty() || !Encoding::isUtf8(filename) || filename.find('/') != std::string::npos)
            issues.add("invalid_filename", {"x-pellar-filename"}, "Give the file's name, percent-encoded.");
        if (call.body.empty())
            issues.add("required", {}, "The file is empty.");
        if (!issues.empty())
            return issues.reply();
        NotesState::Attachment attachment{
            state.newId("att"), *call.userId, filename, type, call.body, static_cast<std::int64_t>(call.body.size()),
            std::nullopt,       std::nullopt};
        state.attachments[attachment.id] = attachment;
        auto record = attachmentRecord(call, attachment);
        const bool image = type.starts_with("image/");
        record["markdown"] = (image ? "![" : "[") + filename + "](pellar:attachment/" + attachment.id + ")";
        return Reply::envelope(record, 201);
    });

    routes.on("GET", "/attachments/:id", ownAttachment, "No such attachment.",
              [](const Call &, NotesState &, NotesState::Attachment &attachment) {
                  return Reply::text(200, attachment.bytes, attachment.contentType);
              });

    routes.add("GET", "/connections", [](const Call &call, NotesState &state) {
        return Reply::envelope(
            {{"connections", callersNewestFirst(call, state.connections, withoutOwner, "last_used_at")}});
    });

    routes.on("DELETE", "/connections/:id", own<&NotesState::connections>, "No such connection.",
              [](const Call &call, NotesState &state, json &) {
                  state.connections.erase(call.param("id"));
                  return Reply::noContent();
              });
}

} // namespace

void addNotesEndpoints(Service &service, const Fixtures &fixtures)
{
    auto state = std::make_shared<NotesState>();
    const auto fixture = fixtures.at("notes");
    auto reseed = [state, fixture] { state->seed(fixture); };
    reseed();
    service.onReset(reseed);
    const NotesRoutes routes(service.api(), state);
    addFolderRoutes(routes);
    addNoteRoutes(routes);
    addShareRoutes(routes);
    addTidyRoutes(routes);
    addAccountRoutes(routes);
}

} // namespace PellarSample
