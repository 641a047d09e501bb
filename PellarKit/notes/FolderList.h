#pragma once

#include "Folder.h"

#include <vector>

namespace PellarKit {

// Every folder of the user, in the service's order, with the counters shown
// beside the folder tree.
struct FolderList final {
    std::vector<Folder> folders;
    std::int64_t inboxCount = 0;
    std::optional<bool> pluginConnected;
    std::optional<std::int64_t> feedbackCount;
    std::optional<std::int64_t> noticeCount;

    static FolderList fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<Folder>>(json, "folders"),
                Decode::required<std::int64_t>(json, "inbox_count"), Decode::optional<bool>(json, "plugin_connected"),
                Decode::optional<std::int64_t>(json, "feedback_count"),
                Decode::optional<std::int64_t>(json, "notice_count")};
    }

    friend bool operator==(const FolderList &, const FolderList &) = default;
};

} // namespace PellarKit
