#include "ExportNames.h"

#include "Graphemes.h"

#include <PellarKit/localization/ICUString.h>

#include <QStringList>

#include <unicode/uchar.h>

#include <algorithm>

namespace PellarKit {

namespace {

// Every directory above the path: "a/b/c" gives "a" and "a/b".
QStringList directoriesAbove(const QString &path)
{
    QStringList out;
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1))
        out.push_back(path.left(slash));
    return out;
}

} // namespace

QString ExportNames::key(const QString &path)
{
    icu::UnicodeString folded = ICUString::from(path.normalized(QString::NormalizationForm_C));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return ICUString::toQString(folded).normalized(QString::NormalizationForm_C);
}

bool ExportNames::isFree(const QString &path) const
{
    const QString k = key(path);
    if (m_files.count(k) || m_directories.count(k))
        return false;
    for (const QString &directory : directoriesAbove(k)) {
        if (m_files.count(directory))
            return false;
    }
    return true;
}

void ExportNames::claimFile(const QString &path)
{
    const QString k = key(path);
    m_files.insert(k);
    for (const QString &directory : directoriesAbove(k))
        m_directories.insert(directory);
}

void ExportNames::claimDirectory(const QString &path)
{
    const QString k = key(path);
    m_directories.insert(k);
    for (const QString &directory : directoriesAbove(k))
        m_directories.insert(directory);
}

namespace {

QString writable(const QString &name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out[i] = QLatin1Char('-');
        } else if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return out;
}

} // namespace

QString ExportNames::segment(const QString &stem, const QString &suffix)
{
    const QString end = writable(suffix);
    const qsizetype room = maxSegmentBytes - end.toUtf8().size();
    return Graphemes::firstBytes(writable(stem), std::max<qsizetype>(room, 0)) + end;
}

QString ExportNames::attachmentFolder(const QString &notePath)
{
    const QString stem = notePath.endsWith(QLatin1String(".md")) ? notePath.chopped(3) : notePath;
    const QStringList parts = stem.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString base = parts.isEmpty() ? stem : parts.last();
    const QString noteFolder = notePath.left(notePath.lastIndexOf(QLatin1Char('/')) + 1);
    return noteFolder + segment(base, QStringLiteral(" files"));
}

} // namespace PellarKit
