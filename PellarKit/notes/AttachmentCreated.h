#pragma once

#include "Attachment.h"

namespace PellarKit {

// The service's answer to an upload: the stored file and the Markdown that
// embeds or links it.
struct AttachmentCreated final {
    QString id;
    QString filename;
    QString contentType;
    std::int64_t sizeBytes = 0;
    QString url;
    QString markdown;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    static AttachmentCreated fromJson(const nlohmann::json &json);

    // The upload as an attachment of a note; it has no original address.
    Attachment attachment() const { return {id, filename, contentType, sizeBytes, url, width, height, std::nullopt}; }

    friend bool operator==(const AttachmentCreated &, const AttachmentCreated &) = default;
};

size_t qHash(const AttachmentCreated &created, size_t seed = 0);

} // namespace PellarKit
