#include "MarkdownImageDataUrl.h"

#include <QUrl>

namespace Scrivlet {

namespace {

QByteArray withoutAsciiWhitespace(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            result.append(c);
    }
    return result;
}

} // namespace

std::optional<MarkdownImageDataUrl> MarkdownImageDataUrl::decode(const QUrl &url, qint64 maximumBytes)
{
    if (url.scheme().compare(u"data", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The encoded form keeps the payload's own percent escapes, which are
    // the data URL's to undo, not QUrl's.
    const QByteArray encoded = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveFragment);
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return std::nullopt;

    const QList<QByteArray> parameters = QByteArray::fromPercentEncoding(encoded.left(comma)).split(';');
    const QString mediaType = QString::fromLatin1(parameters.first().trimmed()).toLower();
    if (!mediaType.startsWith(u"image/") || mediaType.size() <= 6)
        return std::nullopt;
    const bool isBase64 = parameters.size() > 1 && parameters.last().trimmed().toLower() == "base64";

    QByteArray payload = encoded.mid(comma + 1);
    // Every byte of content takes at most four characters of address (a
    // percent escape of base64 is the worst case), so an address four times
    // the limit is refused before anything is decoded.
    if (payload.size() / 4 > maximumBytes)
        return std::nullopt;
    payload = QByteArray::fromPercentEncoding(payload);

    QByteArray bytes;
    if (isBase64) {
        auto decoded
            = QByteArray::fromBase64Encoding(withoutAsciiWhitespace(payload), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes = std::move(*decoded);
    } else {
        bytes = std::move(payload);
    }
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    return MarkdownImageDataUrl{mediaType, std::move(bytes)};
}

} // namespace Scrivlet
