/*
 * Turns an image's address and optional size into the JSON object the page reads.
 */
#include "MarkdownImageSource.h"

namespace Scrivlet {

MarkdownImageSource::MarkdownImageSource(QString url, std::optional<int> width, std::optional<int> height)
    : url(std::move(url))
    , width(width)
    , height(height)
{
}

QJsonObject MarkdownImageSource::pageObject() const
{
    QJsonObject object{{QStringLiteral("url"), url}};
    // Both or neither: a width of 640 without a height leaves only "url".
    if (width && height && *width > 0 && *height > 0) {
        object.insert(QStringLiteral("width"), *width);
        object.insert(QStringLiteral("height"), *height);
    }
    return object;
}

} // namespace Scrivlet
