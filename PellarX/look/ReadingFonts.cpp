#include "ReadingFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QUrl>

#include <atomic>

namespace PellarX {

namespace {

QString family(const char *name) { return QString::fromLatin1(name); }

// The desktop's serif here; the reader's Chinese serif covers what it lacks.
const QString desktopSerif = QStringLiteral("Noto Serif");

QString fileIn(const QString &directory, const QString &name)
{
    const QString path = QDir(directory).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// The page takes the Chinese serif in slices, each with the unicode-range of
// its characters, so that it fetches only those its text uses (a whole face
// is some 24 MB). A face's listing names them: one line per slice, the file
// name, a tab and the range, then for the slices of the most frequent
// ideographs a tab and "frequent". Those come marked for preloading, which
// webFonts() keeps only for pages of Chinese text.
QList<Scrivlet::MarkdownFont> cjkFaces(const QString &directory)
{
    QList<Scrivlet::MarkdownFont> faces;
    const std::pair<const char *, const char *> listings[]
        = {{"NotoSerifSC-Regular.slices", "400"}, {"NotoSerifSC-SemiBold.slices", "600 700"}};
    for (const auto &[name, weight] : listings) {
        QFile listing(fileIn(directory, QString::fromLatin1(name)));
        if (listing.fileName().isEmpty() || !listing.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!listing.atEnd()) {
            const QStringList fields = QString::fromUtf8(listing.readLine()).trimmed().split(u'\t');
            if (fields.size() < 2 || fields.at(0).isEmpty())
                continue;
            // Only a plain file name of this folder, whatever the listing says.
            const QString &file = fields.at(0);
            if (file.contains(u'/'))
                continue;
            const QString path = fileIn(directory, file);
            if (path.isEmpty())
                continue;
            Scrivlet::MarkdownFont face(family(ReadingFonts::cjkFamily), QUrl::fromLocalFile(path),
                                        QString::fromLatin1(weight), QStringLiteral("normal"),
                                        fields.at(1).trimmed());
            face.preload = fields.size() > 2 && fields.at(2).trimmed() == u"frequent";
            faces.append(face);
        }
    }
    return faces;
}

QList<Scrivlet::MarkdownFont> latinFaces(const QString &directory)
{
    QList<Scrivlet::MarkdownFont> faces;
    for (const QString &subset : ReadingFonts::latinSubsets()) {
        for (const QString &style : {QStringLiteral("normal"), QStringLiteral("italic")}) {
            const QString path
                = fileIn(directory, QStringLiteral("source-serif-4-%1-opsz-%2.woff2").arg(subset, style));
            if (!path.isEmpty())
                faces.append(Scrivlet::MarkdownFont(family(ReadingFonts::latinFamily), QUrl::fromLocalFile(path),
                                                    QStringLiteral("200 900"), style,
                                                    ReadingFonts::unicodeRange(subset)));
        }
    }
    return faces;
}

// A Chinese page loads the frequent slices of the weights its stacks set in
// the Chinese serif while it waits for its text, so that a first screen
// seldom waits for its faces: about 1 MB a weight, which covers nearly all
// of ordinary text. Pages of other languages fetch only what their text asks
// for (the Chinese serif is in their stacks for the odd ideograph).
QList<Scrivlet::MarkdownFont> withPreloads(QList<Scrivlet::MarkdownFont> cjk, ReadingFont font,
                                           ContentLanguage language)
{
    const bool chinese = language == ContentLanguage::zhHans || language == ContentLanguage::zhHant;
    for (Scrivlet::MarkdownFont &face : cjk) {
        // `clear` sets Chinese body text in the desktop's sans-serif, and
        // only the headings in the Chinese serif.
        const bool used = font == ReadingFont::classic || face.weight != u"400";
        face.preload = face.preload && chinese && used;
    }
    return cjk;
}

} // namespace

QString ReadingFonts::directory()
{
    // Installed: <prefix>/bin/pellarx next to <prefix>/share/pellarx/fonts.
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../") + QStringLiteral(PELLARX_FONT_INSTALL_DIR));
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    return QStringLiteral(PELLARX_FONT_BUILD_DIR);
}

QList<Scrivlet::MarkdownFont> ReadingFonts::webFonts(ReadingFont font, ContentLanguage language)
{
    static const QList<Scrivlet::MarkdownFont> cjk = cjkFaces(directory());
    static const QList<Scrivlet::MarkdownFont> latin = latinFaces(directory());
    auto faces = withPreloads(cjk, font, language);
    if (font == ReadingFont::clear)
        faces += latin;
    return faces;
}

QList<Scrivlet::MarkdownFont> ReadingFonts::webFonts(ReadingFont font, ContentLanguage language,
                                                     const QString &directory)
{
    auto faces = withPreloads(cjkFaces(directory), font, language);
    if (font == ReadingFont::clear)
        faces += latinFaces(directory);
    return faces;
}

const QStringList &ReadingFonts::latinSubsets()
{
    static const QStringList subsets{QStringLiteral("latin"),      QStringLiteral("latin-ext"),
                                     QStringLiteral("vietnamese"), QStringLiteral("greek"),
                                     QStringLiteral("cyrillic"),   QStringLiteral("cyrillic-ext")};
    return subsets;
}

QString ReadingFonts::unicodeRange(const QString &subset)
{
    if (subset == u"latin")
        return QStringLiteral("U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+0304, "
                              "U+0308, U+0329, U+2000-206F, U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, "
                              "U+FEFF, U+FFFD");
    if (subset == u"latin-ext")
        return QStringLiteral("U+0100-02BA, U+02BD-02C5, U+02C7-02CC, U+02CE-02D7, U+02DD-02FF, U+0304, U+0308, "
                              "U+0329, U+1D00-1DBF, U+1E00-1E9F, U+1EF2-1EFF, U+2020, U+20A0-20AB, U+20AD-20C0, "
                              "U+2113, U+2C60-2C7F, U+A720-A7FF");
    if (subset == u"vietnamese")
        return QStringLiteral("U+0102-0103, U+0110-0111, U+0128-0129, U+0168-0169, U+01A0-01A1, U+01AF-01B0, "
                              "U+0300-0301, U+0303-0304, U+0308-0309, U+0323, U+0329, U+1EA0-1EF9, U+20AB");
    if (subset == u"greek")
        return QStringLiteral("U+0370-0377, U+037A-037F, U+0384-038A, U+038C, U+038E-03A1, U+03A3-03FF");
    if (subset == u"cyrillic")
        return QStringLiteral("U+0301, U+0400-045F, U+0490-0491, U+04B0-04B1, U+2116");
    if (subset == u"cyrillic-ext")
        return QStringLiteral("U+0460-052F, U+1C80-1C8A, U+20B4, U+2DE0-2DFF, U+A640-A69F, U+FE2E-FE2F");
    return {};
}

ReadingFonts::Stacks ReadingFonts::fontStacks(ReadingFont font, ContentLanguage language)
{
    const QString classic = QStringLiteral("\"Noto Serif SC\", ui-serif, \"Songti SC\", serif");
    const QString latinSerif = QStringLiteral("\"Source Serif 4\", \"Noto Serif SC\", ui-serif, serif");
    if (font == ReadingFont::classic)
        return {classic, classic};
    switch (language) {
    case ContentLanguage::en:
        return {latinSerif, latinSerif};
    case ContentLanguage::zhHans:
        return {QStringLiteral("-apple-system, \"PingFang SC\", system-ui, sans-serif"), latinSerif};
    case ContentLanguage::zhHant:
        return {QStringLiteral("-apple-system, \"PingFang TC\", system-ui, sans-serif"), latinSerif};
    case ContentLanguage::ja:
        return {QStringLiteral("-apple-system, \"Hiragino Sans\", system-ui, sans-serif"),
                QStringLiteral("\"Source Serif 4\", \"Hiragino Mincho ProN\", ui-serif, serif")};
    case ContentLanguage::ko:
        return {QStringLiteral("-apple-system, \"Apple SD Gothic Neo\", system-ui, sans-serif"),
                QStringLiteral("\"Source Serif 4\", \"Apple SD Gothic Neo\", ui-serif, serif")};
    }
    return {latinSerif, latinSerif};
}

QString ReadingFonts::codeStack() { return QStringLiteral("ui-monospace, \"SF Mono\", Menlo, monospace"); }

int ReadingFonts::registerReadingFonts()
{
    static std::atomic_bool registered = false;
    if (registered.exchange(true))
        return 0;
    return registerReadingFonts(directory());
}

int ReadingFonts::registerReadingFonts(const QString &directory)
{
    QStringList names{QStringLiteral("NotoSerifSC-Regular.otf"), QStringLiteral("NotoSerifSC-SemiBold.otf")};
    // Static weights of the Latin face: native text cannot set its axes.
    for (int weight = 200; weight <= 900; weight += 100)
        names.append(QStringLiteral("source-serif-4-latin-%1-normal.woff2").arg(weight));
    int count = 0;
    for (const QString &name : names) {
        const QString path = fileIn(directory, name);
        if (!path.isEmpty() && QFontDatabase::addApplicationFont(path) >= 0)
            ++count;
    }
    return count;
}

QFont ReadingFonts::serifFont(double size, int weight)
{
    QFont font;
    font.setFamilies({desktopSerif, family(cjkFamily)});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont ReadingFonts::clearReadingFont(ContentLanguage language, double size, int weight)
{
    // Registration may come after the first call; once found it stays.
    static std::atomic_bool available = false;
    if (!available) {
        if (!QFontDatabase::hasFamily(family(latinFamily)))
            return serifFont(size, weight);
        available = true;
    }
    // The desktop's stand-ins for the script's own faces: a Korean gothic,
    // a Japanese mincho, the Chinese serif for everything else.
    QString fallback;
    switch (language) {
    case ContentLanguage::ko:
        fallback = QStringLiteral("Noto Sans CJK KR");
        break;
    case ContentLanguage::ja:
        fallback = QStringLiteral("Noto Serif CJK JP");
        break;
    default:
        fallback = family(cjkFamily);
        break;
    }
    QFont font;
    font.setFamilies({family(latinFamily), fallback});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

int ReadingFonts::cssWeight(int weight)
{
    switch (weight) {
    case QFont::ExtraLight:
    case QFont::Thin:
        return 200;
    case QFont::Light:
        return 300;
    case QFont::Medium:
        return 500;
    case QFont::DemiBold:
        return 600;
    case QFont::Bold:
        return 700;
    case QFont::ExtraBold:
        return 800;
    case QFont::Black:
        return 900;
    default:
        return 400;
    }
}

} // namespace PellarX
