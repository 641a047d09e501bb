#pragma once

#include <PellarKit/client/Decode.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace PellarKit {

// A file attached to a note. The image dimensions and the original's address
// may be filled in after decoding, when a text resolves its links.
struct Attachment final {
    QString id;
    QString filename;
    QString contentType; // media type
    std::int64_t sizeBytes = 0;
    QString url; // download address
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<QString> originalUrl;

    static Attachment fromJson(const nlohmann::json &json);

    // Case-sensitive: "Image/PNG" is not an image.
    bool isImage() const { return contentType.startsWith(QLatin1String("image/")); }

    friend bool operator==(const Attachment &, const Attachment &) = default;
};

size_t qHash(const Attachment &attachment, size_t seed = 0);

} // namespace PellarKit
