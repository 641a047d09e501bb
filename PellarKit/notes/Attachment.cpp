#include "Attachment.h"

#include "RecordHash.h"

namespace PellarKit {

Attachment Attachment::fromJson(const nlohmann::json &json)
{
    return {Decode::required<QString>(json, "id"),           Decode::required<QString>(json, "filename"),
            Decode::required<QString>(json, "content_type"), Decode::required<std::int64_t>(json, "size_bytes"),
            Decode::required<QString>(json, "url"),          Decode::optional<std::int64_t>(json, "width"),
            Decode::optional<std::int64_t>(json, "height"),  Decode::optional<QString>(json, "original_url")};
}

size_t qHash(const Attachment &attachment, size_t seed)
{
    return RecordHash::of(seed, attachment.id, attachment.filename, attachment.contentType, attachment.sizeBytes,
                          attachment.url, attachment.width, attachment.height, attachment.originalUrl);
}

} // namespace PellarKit
