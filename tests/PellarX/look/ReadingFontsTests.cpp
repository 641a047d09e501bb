/*
 * Checks the web font faces, CSS stacks and native fonts behind the two reading typefaces.
 * Character ranges are expanded to code points, so the slices of the Chinese serif can be tested
 * for overlap, coverage and size on disk, and the same parsing finds which slices a page preloads.
 * A temporary folder of links shows what drops out when files are missing. Registering fonts
 * affects the whole process, so the last test does not rely on what its first call returns.
 */
#include <PellarX/look/ReadingFonts.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using PellarX::ContentLanguage;
using PellarX::ReadingFont;
using PellarX::ReadingFonts;

namespace {

// One line for each face: file, family, weight and style. Range and preload are not in it, so two
// lists can compare equal and still differ in those.
QStringList describe(const QList<Scrivlet::MarkdownFont> &faces)
{
    QStringList out;
    for (const auto &face : faces)
        out.append(face.url.fileName() + QLatin1Char('|') + face.family + QLatin1Char('|') + face.weight
                   + QLatin1Char('|') + face.style);
    return out;
}

// Code points of a CSS unicode-range text ("U+4E00-4E05, U+3002").
QList<char32_t> codePoints(const QString &range)
{
    QList<char32_t> out;
    for (const QString &part : range.split(QStringLiteral(", "))) {
        // mid(2) drops the "U+". A single character such as "3002" has no dash, so first and last
        // are the same text and one code point results; "4E00-4E05" gives six.
        const QStringList ends = part.mid(2).split(u'-');
        const char32_t first = ends.first().toUInt(nullptr, 16);
        const char32_t last = ends.last().toUInt(nullptr, 16);
        // toUInt gives 0 for text it cannot read, and the test of c then ends the loop at once. A
        // range that starts at 0, like the Latin U+0000-00FF, yields nothing either, so this
        // serves the Chinese ranges only.
        for (char32_t c = first; c <= last && c != 0; ++c)
            out.append(c);
    }
    return out;
}

// The Chinese serif reaches the page in small slices, each with the range of
// its characters, all inside the renderer's CJK range, none overlapping; the
// slice of the commonest characters and punctuation is small. Then the
// twelve Latin subsets.
TEST(ReadingFonts, clearHasTheChineseSlicesThenTwelveLatinSubsets)
{
    const auto faces = ReadingFonts::webFonts(ReadingFont::clear, ContentLanguage::en);
    // The twelve Latin subsets close the list, so what comes before them is the Chinese serif; cjk
    // is both its count and the index of the first Latin face.
    const qsizetype cjk = faces.size() - 12;
    ASSERT_GT(cjk, 40) << describe(faces).join(u'\n').toStdString();
    const QList<char32_t> cjkRange = codePoints(Scrivlet::MarkdownFont::cjkRange());
    const QSet<char32_t> allowed(cjkRange.begin(), cjkRange.end());
    QHash<QString, QSet<char32_t>> seen; // by weight
    QHash<QString, QString> sliceOf;     // weight and character to file
    for (qsizetype i = 0; i < cjk; ++i) {
        const auto &face = faces.at(i);
        const std::string name = face.url.fileName().toStdString();
        EXPECT_EQ(face.family, u"Noto Serif SC") << name;
        EXPECT_EQ(face.style, u"normal") << name;
        // Both weights are cut into the same number of slices, the regular ones first: with cjk at
        // 200, faces 0 to 99 are 400 and 100 to 199 are "600 700".
        EXPECT_EQ(face.weight, i < cjk / 2 ? u"400" : u"600 700") << name;
        EXPECT_LE(QFileInfo(face.url.toLocalFile()).size(), 1024 * 1024) << name;
        ASSERT_TRUE(face.unicodeRange.has_value()) << name;
        for (char32_t c : codePoints(*face.unicodeRange)) {
            EXPECT_TRUE(allowed.contains(c)) << name << " U+" << std::hex << unsigned(c);
            // Checked before the insert below, and kept by weight: both weights cover the same
            // characters, so only a repeat within one weight is an overlap.
            EXPECT_FALSE(seen[face.weight].contains(c)) << name << " U+" << std::hex << unsigned(c);
            seen[face.weight].insert(c);
            // The key is the weight followed by the decimal code point: U+4E00 in regular is
            // "40019968".
            sliceOf[face.weight + QString::number(c)] = face.url.toLocalFile();
        }
    }
    for (const QString &weight : {QStringLiteral("400"), QStringLiteral("600 700")}) {
        EXPECT_GT(seen[weight].size(), 30000) << weight.toStdString();
        // 的, 一, the full stop and the comma: each must lie in the slice that holds 的, in both
        // weights.
        for (char32_t c : {U'\u7684', U'\u4E00', U'\u3002', U'\uFF0C'}) {
            const QString file = sliceOf.value(weight + QString::number(c));
            EXPECT_EQ(file, sliceOf.value(weight + QString::number(U'\u7684'))) << "one slice for the commonest";
            // 307,200 bytes at most, against the 1 MiB allowed for any other slice.
            EXPECT_LE(QFileInfo(file).size(), 300 * 1024) << file.toStdString();
        }
    }
    EXPECT_EQ(describe(faces.mid(cjk, 2)),
              (QStringList{QStringLiteral("source-serif-4-latin-opsz-normal.woff2|Source Serif 4|200 900|normal"),
                           QStringLiteral("source-serif-4-latin-opsz-italic.woff2|Source Serif 4|200 900|italic")}));
    EXPECT_EQ(faces.last().url.fileName(), u"source-serif-4-cyrillic-ext-opsz-italic.woff2");
    EXPECT_EQ(faces.last().unicodeRange, ReadingFonts::unicodeRange(QStringLiteral("cyrillic-ext")));
    EXPECT_TRUE(faces.at(cjk).unicodeRange->startsWith(u"U+0000-00FF, U+0131"));
    for (const auto &face : faces)
        EXPECT_TRUE(QFile::exists(face.url.toLocalFile())) << face.url.toString().toStdString();
    // Classic is the Chinese part alone, in the same order and without the Latin subsets.
    EXPECT_EQ(describe(ReadingFonts::webFonts(ReadingFont::classic, ContentLanguage::en)), describe(faces.mid(0, cjk)));
}

// A slice whose file is missing is left out, and so is a line of a listing
// that names anything but a file of the fonts' own folder.
TEST(ReadingFonts, missingFilesAreLeftOut)
{
    QTemporaryDir folder;
    const auto link = [&](const QString &name) {
        // A link has the name the code looks for and leads to the real font, so nothing large is
        // copied.
        return QFile::link(ReadingFonts::directory() + u'/' + name, folder.filePath(name));
    };
    // The .otf is for the native registration below, the two .woff2 files are for the page.
    ASSERT_TRUE(link(QStringLiteral("NotoSerifSC-Regular.otf")));
    ASSERT_TRUE(link(QStringLiteral("NotoSerifSC-Regular.0.woff2")));
    ASSERT_TRUE(link(QStringLiteral("source-serif-4-greek-opsz-italic.woff2")));
    QFile listing(ReadingFonts::directory() + QStringLiteral("/NotoSerifSC-Regular.slices"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    // The real listing names every slice of the regular weight, while the folder holds only slice
    // 0.
    QByteArray lines = listing.readAll();
    // This line gives a full path to a file that does exist, so only the form of the name can keep
    // it out. If it were accepted, slice 0 would appear twice below.
    lines += folder.filePath(QStringLiteral("NotoSerifSC-Regular.0.woff2")).toUtf8() + "\tU+4E00\n";
    QFile copy(folder.filePath(QStringLiteral("NotoSerifSC-Regular.slices")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(lines);
    // Closing writes out what is buffered, so webFonts reads the whole listing.
    copy.close();

    const auto classic = ReadingFonts::webFonts(ReadingFont::classic, ContentLanguage::en, folder.path());
    EXPECT_EQ(describe(classic), QStringList{QStringLiteral("NotoSerifSC-Regular.0.woff2|Noto Serif SC|400|normal")});
    // Slice 0 and the Greek italic.
    EXPECT_EQ(ReadingFonts::webFonts(ReadingFont::clear, ContentLanguage::en, folder.path()).size(), 2);
    // Only the regular .otf is there to register; the web files do not count.
    EXPECT_EQ(ReadingFonts::registerReadingFonts(folder.path()), 1);
    QTemporaryDir empty;
    EXPECT_TRUE(ReadingFonts::webFonts(ReadingFont::clear, ContentLanguage::en, empty.path()).isEmpty());
    EXPECT_EQ(ReadingFonts::registerReadingFonts(empty.path()), 0);
}

// An empty list of weights means that the page preloads nothing.
struct PreloadCase {
    ReadingFont font;
    ContentLanguage language;
    // Weights of the Chinese serif whose frequent slices are preloaded.
    QStringList weights;
};

// A page of Chinese text preloads the slices of the most frequent ideographs
// (the one of the commonest and the punctuation among them, the rare and the
// kana not), in the weights its stacks set in the Chinese serif; any other
// page preloads nothing.
TEST(ReadingFonts, chinesePagesPreloadTheFrequentSlicesOfTheWeightsTheyUse)
{
    const QStringList both{QStringLiteral("400"), QStringLiteral("600 700")};
    // Clear preloads only the bold weight for Chinese: its body stack is a system sans serif, and
    // only its headings reach the Chinese serif. Classic sets both in it.
    const PreloadCase cases[] = {
        {ReadingFont::classic, ContentLanguage::zhHans, both},
        {ReadingFont::classic, ContentLanguage::zhHant, both},
        {ReadingFont::clear, ContentLanguage::zhHans, {QStringLiteral("600 700")}},
        {ReadingFont::classic, ContentLanguage::en, {}},
        {ReadingFont::classic, ContentLanguage::ja, {}},
        {ReadingFont::clear, ContentLanguage::ko, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.rawValue().toStdString() + (c.font == ReadingFont::clear ? " clear" : " classic"));
        QHash<QString, qint64> bytes;
        // A weight where no slice holds 的 stays without an entry and reads as empty, which matches
        // neither "preloaded" nor "not", so a lost slice fails the check.
        QHash<QString, QString> commonest; // by weight
        for (const auto &face : ReadingFonts::webFonts(c.font, c.language)) {
            if (face.family != u"Noto Serif SC") {
                EXPECT_FALSE(face.preload) << face.url.fileName().toStdString();
                continue;
            }
            const QList<char32_t> codes = codePoints(*face.unicodeRange);
            if (codes.contains(U'\u7684'))
                commonest[face.weight] = face.preload ? QStringLiteral("preloaded") : QStringLiteral("not");
            // The hiragana あ and the rare ideograph 龘 each mark a slice that must wait until text
            // asks for it.
            const bool rare = codes.contains(U'\u3042') || codes.contains(U'\u9F98');
            EXPECT_FALSE(rare && face.preload) << "kana or a rare ideograph " << face.url.fileName().toStdString();
            if (face.preload)
                bytes[face.weight] += QFileInfo(face.url.toLocalFile()).size();
        }
        for (const QString &weight : both) {
            const bool expected = c.weights.contains(weight);
            EXPECT_EQ(commonest.value(weight), expected ? u"preloaded" : u"not") << weight.toStdString();
            if (expected) {
                // More than 409,600 bytes, so the slice of the commonest characters, held to 300
                // KiB above, is not enough alone; the upper bound keeps a page from loading the
                // whole serif in advance.
                EXPECT_GT(bytes.value(weight), 400 * 1024) << weight.toStdString();
                EXPECT_LT(bytes.value(weight), 2 * 1024 * 1024) << weight.toStdString();
            } else {
                // value() gives 0 for a weight that was never added to.
                EXPECT_EQ(bytes.value(weight), 0) << weight.toStdString();
            }
        }
    }
}

struct StackCase {
    ReadingFont font;
    ContentLanguage language;
    const char *body;
    const char *headings;
};

TEST(ReadingFonts, stacksByTypefaceAndLanguage)
{
    // The same stack for body and headings, whatever the language of the page.
    const char *classic = R"("Noto Serif SC", ui-serif, "Songti SC", serif)";
    // A browser picks a font for each character: Latin letters take the first family, and Chinese
    // ones, which it lacks, fall through to the second. Japanese and Korean headings have a family
    // of their own in that second place.
    const char *latin = R"("Source Serif 4", "Noto Serif SC", ui-serif, serif)";
    const StackCase cases[] = {
        {ReadingFont::classic, ContentLanguage::en, classic, classic},
        {ReadingFont::classic, ContentLanguage::ja, classic, classic},
        {ReadingFont::classic, ContentLanguage::ko, classic, classic},
        {ReadingFont::clear, ContentLanguage::en, latin, latin},
        {ReadingFont::clear, ContentLanguage::zhHans, R"(-apple-system, "PingFang SC", system-ui, sans-serif)", latin},
        {ReadingFont::clear, ContentLanguage::zhHant, R"(-apple-system, "PingFang TC", system-ui, sans-serif)", latin},
        {ReadingFont::clear, ContentLanguage::ja, R"(-apple-system, "Hiragino Sans", system-ui, sans-serif)",
         R"("Source Serif 4", "Hiragino Mincho ProN", ui-serif, serif)"},
        {ReadingFont::clear, ContentLanguage::ko, R"(-apple-system, "Apple SD Gothic Neo", system-ui, sans-serif)",
         R"("Source Serif 4", "Apple SD Gothic Neo", ui-serif, serif)"},
    };
    for (const auto &c : cases) {
        const auto stacks = ReadingFonts::fontStacks(c.font, c.language);
        EXPECT_EQ(stacks.body, QString::fromUtf8(c.body))
            << c.font.rawValue().toStdString() << " " << c.language.rawValue().toStdString();
        EXPECT_EQ(stacks.headings, QString::fromUtf8(c.headings));
    }
    EXPECT_EQ(ReadingFonts::codeStack(), u"ui-monospace, \"SF Mono\", Menlo, monospace");
}

TEST(ReadingFonts, cssWeights)
{
    // Qt's Thin is 100, but the Latin face starts at 200 (its weight is "200 900"), so the value
    // is raised to 200; the other named weights map to themselves.
    const std::pair<QFont::Weight, int> cases[] = {
        {QFont::Thin, 200},   {QFont::ExtraLight, 200}, {QFont::Light, 300},
        {QFont::Normal, 400}, {QFont::Medium, 500},     {QFont::DemiBold, 600},
        {QFont::Bold, 700},   {QFont::ExtraBold, 800},  {QFont::Black, 900},
    };
    for (const auto &[weight, css] : cases)
        EXPECT_EQ(ReadingFonts::cssWeight(weight), css) << weight;
    // A weight between two named ones goes down to the lower, not up to 500.
    EXPECT_EQ(ReadingFonts::cssWeight(450), 400);
}

TEST(ReadingFonts, registeredFacesBackTheNativeFonts)
{
    // The result is left unchecked, as an earlier test in the same process may have registered
    // fonts already.
    ReadingFonts::registerReadingFonts();
    EXPECT_EQ(ReadingFonts::registerReadingFonts(), 0) << "registers once";
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Serif SC")));
    // An ASSERT, since the checks below mean nothing if the family is not there to be matched.
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Source Serif 4")));

    const QFont clear = ReadingFonts::clearReadingFont(ContentLanguage::en, 16, QFont::DemiBold);
    // QFontInfo tells which font was really matched, while QFont only repeats what was asked for.
    const QFontInfo clearInfo(clear);
    EXPECT_EQ(clearInfo.family(), u"Source Serif 4");
    EXPECT_EQ(clearInfo.weight(), QFont::DemiBold) << "a static semibold instance stands in for the axis";
    EXPECT_EQ(clearInfo.pixelSize(), 16);

    // families() is the list asked for, in order of fallback, so this holds even where the
    // Japanese family is not installed.
    EXPECT_EQ(ReadingFonts::clearReadingFont(ContentLanguage::ja, 16, QFont::Normal).families(),
              (QStringList{QStringLiteral("Source Serif 4"), QStringLiteral("Noto Serif CJK JP")}));
    EXPECT_EQ(ReadingFonts::clearReadingFont(ContentLanguage::zhHant, 16, QFont::Normal).families().last(),
              u"Noto Serif SC");

    const QFont serif = ReadingFonts::serifFont(15, QFont::DemiBold);
    EXPECT_EQ(serif.families().last(), u"Noto Serif SC");
    // The native serif must not resolve to the Latin face of the clear typeface, though that face
    // is registered by now.
    EXPECT_NE(QFontInfo(serif).family(), u"Source Serif 4");
    EXPECT_EQ(QFontInfo(serif).pixelSize(), 15);
}

} // namespace
