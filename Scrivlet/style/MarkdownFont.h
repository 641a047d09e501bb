#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace Scrivlet {

// A web font face the host hands to the page: a local font file and the CSS
// descriptors under which the page's styles find it.
struct MarkdownFont final {
    explicit MarkdownFont(QString family, QUrl url, QString weight, QString style, std::optional<QString> unicodeRange);

    // Chinese, Japanese and Korean ideographs, kana and CJK punctuation: the
    // range of a face meant only for CJK text, next to one for everything else.
    static QString cjkRange();

    // By the file's extension, in any letter case.
    QString mimeType() const;
    // The face as the page's font script reads it; index is the face's
    // position in the font list, which is also its path on the font scheme.
    QJsonObject fontFaceDescriptor(qsizetype index) const;

    bool operator==(const MarkdownFont &other) const = default;

    QString family;
    QUrl url;
    QString weight;
    QString style;
    // Absent: the face covers every character.
    std::optional<QString> unicodeRange;
    // Loaded as soon as the page's document is created, while it waits for
    // its first text, rather than when text first asks for it.
    bool preload = false;
};

} // namespace Scrivlet
