#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PellarSample {

// The notes side of the service in memory: users' folders, notes with their
// revisions, attachments, shares, feedback, tidy proposals, connections and
// the suggestions received. Seeded from fixtures/notes.json at start and on
// reset; nothing is written to disk.
struct NotesState final {
    struct Folder {
        std::string id;
        std::string userId;
        std::optional<std::string> parentId;
        std::string name;
        std::int64_t createdAt = 0;
        std::int64_t updatedAt = 0;
    };

    struct Revision {
        std::int64_t number = 0;
        std::string title;
        std::string content;
        std::optional<std::string> summary;
        std::string actor;
        std::optional<std::string> actorDetail;
        std::int64_t createdAt = 0;
        std::optional<std::int64_t> keptAt;
        std::optional<std::string> label;
    };

    struct Note {
        std::string id;
        std::string userId;
        std::int64_t number = 0;
        std::string type;
        std::optional<std::string> folderId;
        std::optional<std::int64_t> archivedAt;
        std::optional<std::int64_t> deletedAt;
        std::int64_t createdAt = 0;
        std::int64_t updatedAt = 0;
        std::string updatedBy;
        std::optional<std::string> source;
        std::optional<std::string> suggestedFolder;
        std::optional<std::string> suggestedReason;
        std::optional<std::string> language;
        nlohmann::json topics; // null or a list
        std::vector<std::string> attachmentIds;
        std::vector<Revision> revisions; // oldest first; the last is current

        const Revision &current() const { return revisions.back(); }
        bool live() const { return !deletedAt; }
    };

    struct Attachment {
        std::string id;
        std::string userId;
        std::string filename;
        std::string contentType;
        std::string bytes;
        std::int64_t sizeBytes = 0;
        std::optional<std::int64_t> width;
        std::optional<std::int64_t> height;
    };

    std::map<std::string, Folder> folders;
    std::map<std::string, Note> notes;
    std::map<std::string, Attachment> attachments;
    // Records as the service reports them, each with its owner's "user_id".
    std::map<std::string, nlohmann::json> shares;
    std::map<std::string, nlohmann::json> feedback;
    std::map<std::string, nlohmann::json> tidy;
    std::map<std::string, nlohmann::json> connections;
    nlohmann::json templates; // language -> list
    std::map<std::string, std::string> replacedTemplates; // template key -> the user's note
    nlohmann::json suggestions = nlohmann::json::array();
    std::string fixtureUser;
    bool pluginConnected = false;
    std::int64_t nextNumber = 1;
    std::uint64_t nextId = 1;

    void seed(const nlohmann::json &fixture);
    // "<prefix>-<n>", never handed out before in this run.
    std::string newId(const std::string &prefix);
};

} // namespace PellarSample
