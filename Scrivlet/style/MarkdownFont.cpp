/*
 * Describes a font file to the page: the CSS descriptors with a numbered address, and the media
 * type the file is served under. The descriptor carries the face's list position, not its local
 * path.
 */
#include "MarkdownFont.h"

#include <QFileInfo>

namespace Scrivlet {

// preload is not a parameter: it starts false and is set on the finished object.
MarkdownFont::MarkdownFont(QString family, QUrl url, QString weight, QString style, std::optional<QString> unicodeRange)
    : family(std::move(family))
    , url(std::move(url))
    , weight(std::move(weight))
    , style(std::move(style))
    , unicodeRange(std::move(unicodeRange))
{
}

QString MarkdownFont::cjkRange()
{
    return QStringLiteral("U+2E80-2FDF, U+3000-30FF, U+3100-312F, U+31A0-31FF, U+3400-4DBF, U+4E00-9FFF, "
                          "U+F900-FAFF, U+FE30-FE4F, U+FF00-FFEF, U+20000-2FA1F");
}

QString MarkdownFont::mimeType() const
{
    // Only the URL's path counts, and of it only what follows the last dot, so "Name.v2.OTF" is
    // taken as otf.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == u"otf")
        return QStringLiteral("font/otf");
    if (extension == u"ttf")
        return QStringLiteral("font/ttf");
    if (extension == u"woff2")
        return QStringLiteral("font/woff2");
    if (extension == u"woff")
        return QStringLiteral("font/woff");
    return QStringLiteral("application/octet-stream");
}

QJsonObject MarkdownFont::fontFaceDescriptor(qsizetype index) const
{
    // The font scheme handler reads this number back as an index into its own list, so both lists
    // must have the same order.
    QJsonObject descriptor{
        {QStringLiteral("family"), family},
        {QStringLiteral("src"), QStringLiteral("url(\"kyv-font://font/%1\")").arg(index)},
        {QStringLiteral("weight"), weight},
        {QStringLiteral("style"), style},
    };
    // Left out rather than written empty: the registering script sets a range only when it finds
    // one.
    if (unicodeRange)
        descriptor.insert(QStringLiteral("unicodeRange"), *unicodeRange);
    if (preload)
        descriptor.insert(QStringLiteral("preload"), true);
    return descriptor;
}

} // namespace Scrivlet
