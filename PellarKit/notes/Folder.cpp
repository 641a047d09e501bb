#include "Folder.h"

#include "RecordHash.h"

namespace PellarKit {

Folder Folder::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),
            Decode::optional<QString>(json, "parent_id"),
            Decode::required<QString>(json, "name"),
            Decode::required<std::int64_t>(json, "file_count"),
            Decode::required<std::int64_t>(json, "created_at"),
            Decode::required<std::int64_t>(json, "updated_at")};
}

size_t qHash(const Folder &folder, size_t seed)
{
    return RecordHash::of(seed, folder.id, folder.parentId, folder.name, folder.fileCount, folder.createdAt,
                          folder.updatedAt);
}

} // namespace PellarKit
