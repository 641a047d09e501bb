/*
 * Fills an in-memory notes store from one JSON fixture and hands out new ids. Seeding clears the
 * old state, records the fixture's user, then loads folders, attachments and notes as typed
 * values, with that user as owner of each. Generated notes pass through the same lambda as the
 * written ones, so both get numbers from one sequence. Shares, feedback, tidy records and
 * connections stay as JSON, with the user id added. Small helpers deal with multi-line text and
 * optional keys.
 */
#include "NotesState.h"

namespace PellarSample {

namespace {

// Accepts either a plain string or an array of lines: ["a", "b"] becomes "a\nb", with no trailing
// newline. An empty array gives an empty string, and an element that is not a string throws.
std::string joinedLines(const nlohmann::json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i)
        text += (i ? "\n" : "") + value.at(i).get<std::string>();
    return text;
}

// A missing key and an explicit null both give nullopt. A value of the wrong type still throws
// from get.
template <typename T>
std::optional<T> optionalOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<T>();
}

std::string replaced(std::string text, const std::string &mark, const std::string &by)
{
    // The search resumes after the inserted text, so a replacement that itself contains the mark
    // is not expanded again.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// The values are positional, so their order must match the field order of Revision. The number
// comes from the caller, not from the entry.
NotesState::Revision revisionOf(const nlohmann::json &entry, std::int64_t number)
{
    return {number,
            entry.at("title"),
            joinedLines(entry.at("content")),
            optionalOf<std::string>(entry, "summary"),
            entry.at("actor"),
            optionalOf<std::string>(entry, "actor_detail"),
            entry.at("created_at"),
            optionalOf<std::int64_t>(entry, "kept_at"),
            optionalOf<std::string>(entry, "label")};
}

} // namespace

// One counter serves every prefix, so numbering does not restart when the prefix changes.
std::string NotesState::newId(const std::string &prefix) { return prefix + "-" + std::to_string(nextId++); }

// Required keys are read with at, which throws when one is absent. Since the old state is cleared
// first, a failure midway leaves whatever was loaded up to then.
void NotesState::seed(const nlohmann::json &fixture)
{
    *this = NotesState{};
    fixtureUser = fixture.at("user_id");
    pluginConnected = fixture.value("plugin_connected", false);
    for (const auto &entry : fixture.at("folders")) {
        Folder folder{entry.at("id"),
                      fixtureUser,
                      optionalOf<std::string>(entry, "parent_id"),
                      entry.at("name"),
                      entry.at("created_at"),
                      entry.at("updated_at")};
        folders[folder.id] = folder;
    }
    for (const auto &entry : fixture.at("attachments")) {
        Attachment attachment{entry.at("id"),
                              fixtureUser,
                              entry.at("filename"),
                              entry.at("content_type"),
                              {},
                              entry.at("size_bytes"),
                              optionalOf<std::int64_t>(entry, "width"),
                              optionalOf<std::int64_t>(entry, "height")};
        // The fixture gives only a size, so the content is filled with that many zero bytes to
        // keep it in step with sizeBytes.
        attachment.bytes.assign(static_cast<std::size_t>(attachment.sizeBytes), '\0');
        attachments[attachment.id] = attachment;
    }
    auto addNote = [this](const nlohmann::json &entry) {
        Note note;
        note.id = entry.at("id");
        note.userId = fixtureUser;
        note.number = nextNumber++;
        note.type = entry.at("type");
        note.folderId = optionalOf<std::string>(entry, "folder_id");
        note.archivedAt = optionalOf<std::int64_t>(entry, "archived_at");
        note.deletedAt = optionalOf<std::int64_t>(entry, "deleted_at");
        note.createdAt = entry.at("created_at");
        note.updatedBy = entry.at("updated_by");
        note.source = optionalOf<std::string>(entry, "source");
        note.suggestedFolder = optionalOf<std::string>(entry, "suggested_folder");
        note.suggestedReason = optionalOf<std::string>(entry, "suggested_reason");
        note.language = optionalOf<std::string>(entry, "language");
        note.topics = entry.value("topics", nlohmann::json(nullptr));
        for (const auto &id : entry.value("attachments", nlohmann::json::array()))
            note.attachmentIds.push_back(id);
        // Revisions are numbered from 1 within each note, in fixture order.
        std::int64_t number = 1;
        for (const auto &revision : entry.at("revisions"))
            note.revisions.push_back(revisionOf(revision, number++));
        // Must follow the loop above, because current() needs the revisions in place.
        note.updatedAt = note.current().createdAt;
        // std::move is only a cast here, so note.id is still intact when it is read as the key.
        notes[note.id] = std::move(note);
    };
    for (const auto &entry : fixture.at("notes"))
        addNote(entry);
    // A long run of small notes, so that listings and the export page.
    const auto &repeated = fixture.at("repeated_notes");
    const int count = repeated.at("count");
    for (int n = 1; n <= count; ++n) {
        const auto text = std::to_string(n);
        // Counting starts at 1, so with created_at 1000 and step 60 the first note is dated 1060
        // and the third 1180.
        const std::int64_t created
            = repeated.at("created_at").get<std::int64_t>() + std::int64_t{n} * repeated.at("step").get<std::int64_t>();
        const auto title = replaced(repeated.at("title"), "{n}", text);
        addNote({{"id", replaced(repeated.at("id"), "{n}", text)},
                 {"type", repeated.at("type")},
                 {"folder_id", repeated.at("folder_id")},
                 {"created_at", created},
                 {"updated_by", repeated.at("updated_by")},
                 {"revisions",
                  {{{"title", title},
                    {"content", replaced(joinedLines(repeated.at("content")), "{n}", text)},
                    {"actor", "user"},
                    {"created_at", created}}}}});
    }
    // Takes the record by value, so the fixture is left unchanged. Any user_id already in it is
    // overwritten.
    auto owned = [this](nlohmann::json record) {
        record["user_id"] = fixtureUser;
        return record;
    };
    for (const auto &entry : fixture.at("shares"))
        shares[entry.at("id")] = owned(entry);
    for (const auto &entry : fixture.at("feedback"))
        feedback[entry.at("id")] = owned(entry);
    for (const auto &entry : fixture.at("tidy"))
        tidy[entry.at("id")] = owned(entry);
    for (const auto &entry : fixture.at("connections"))
        connections[entry.at("id")] = owned(entry);
    // Starts as an object so that a fixture with no languages yields {} instead of null.
    templates = nlohmann::json::object();
    for (const auto &[language, list] : fixture.at("templates").items()) {
        auto entries = nlohmann::json::array();
        for (auto entry : list) {
            entry["body"] = joinedLines(entry.at("body"));
            entries.push_back(entry);
        }
        templates[language] = entries;
    }
    for (const auto &[key, note] : fixture.at("replaced_templates").items())
        replacedTemplates[key] = note.get<std::string>();
}

} // namespace PellarSample
