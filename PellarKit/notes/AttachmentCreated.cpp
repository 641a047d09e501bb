#include "AttachmentCreated.h"

#include "RecordHash.h"

namespace PellarKit {

AttachmentCreated AttachmentCreated::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),           Decode::required<QString>(json, "filename"),
            Decode::required<QString>(json, "content_type"), Decode::required<std::int64_t>(json, "size_bytes"),
            Decode::required<QString>(json, "url"),          Decode::required<QString>(json, "markdown"),
            Decode::optional<std::int64_t>(json, "width"),   Decode::optional<std::int64_t>(json, "height")};
}

size_t qHash(const AttachmentCreated &created, size_t seed)
{
    return RecordHash::of(seed, created.id, created.filename, created.contentType, created.sizeBytes, created.url,
                          created.markdown, created.width, created.height);
}

} // namespace PellarKit
