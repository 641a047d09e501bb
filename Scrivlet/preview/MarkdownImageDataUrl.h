#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QUrl;

namespace Scrivlet {

// The inline bytes of a "data:" image address, decoded here rather than by
// the network stack so that only image types get through and a stranger's
// address cannot make us hold more than a set number of bytes.
struct MarkdownImageDataUrl final {
    // Lower-cased, such as "image/png".
    QString mediaType;
    QByteArray bytes;

    // Nothing for another scheme, an address without its comma, a media type
    // other than image/* (an empty one means text/plain), base64 that does
    // not decode, or more than maximumBytes of content.
    static std::optional<MarkdownImageDataUrl> decode(const QUrl &url, qint64 maximumBytes);
};

} // namespace Scrivlet
