#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Scrivlet {

// Where the page loads one image reference of the document from, and the
// image's size in pixels when the host knows it.
struct MarkdownImageSource final {
    explicit MarkdownImageSource(QString url, std::optional<int> width, std::optional<int> height);

    // "url", and "width" and "height" only when both are known and positive.
    QJsonObject pageObject() const;

    bool operator==(const MarkdownImageSource &other) const = default;

    QString url;
    std::optional<int> width;
    std::optional<int> height;
};

} // namespace Scrivlet
