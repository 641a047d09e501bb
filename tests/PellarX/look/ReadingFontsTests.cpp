#include <PellarX/look/ReadingFonts.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using PellarX::ContentLanguage;
using PellarX::ReadingFont;
using PellarX::ReadingFonts;

namespace {

QStringList describe(const QList<Scrivlet::MarkdownFont> &faces)
{
    QStringList out;
    for (const auto &face : faces)
        out.append(face.url.fileName() + QLatin1Char('|') + face.family + QLatin1Char('|') + face.weight
                   + QLatin1Char('|') + face.style);
    return out;
}

TEST(ReadingFonts, clearHasTheTwoChineseFacesThenTwelveLatinSubsets)
{
    const auto faces = ReadingFonts::webFonts(ReadingFont::clear);
    ASSERT_EQ(faces.size(), 14) << describe(faces).join(u'\n').toStdString();
    EXPECT_EQ(describe(faces.mid(0, 4)),
              (QStringList{QStringLiteral("NotoSerifSC-Regular.otf|Noto Serif SC|400|normal"),
                           QStringLiteral("NotoSerifSC-SemiBold.otf|Noto Serif SC|600 700|normal"),
                           QStringLiteral("source-serif-4-latin-opsz-normal.woff2|Source Serif 4|200 900|normal"),
                           QStringLiteral("source-serif-4-latin-opsz-italic.woff2|Source Serif 4|200 900|italic")}));
    EXPECT_EQ(faces.at(0).unicodeRange, Scrivlet::MarkdownFont::cjkRange());
    EXPECT_EQ(faces.at(13).url.fileName(), u"source-serif-4-cyrillic-ext-opsz-italic.woff2");
    EXPECT_EQ(faces.at(13).unicodeRange, ReadingFonts::unicodeRange(QStringLiteral("cyrillic-ext")));
    EXPECT_TRUE(faces.at(2).unicodeRange->startsWith(u"U+0000-00FF, U+0131"));
    for (const auto &face : faces)
        EXPECT_TRUE(QFile::exists(face.url.toLocalFile())) << face.url.toString().toStdString();
    EXPECT_EQ(describe(ReadingFonts::webFonts(ReadingFont::classic)), describe(faces.mid(0, 2)));
}

TEST(ReadingFonts, missingFilesAreLeftOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(ReadingFonts::directory() + QStringLiteral("/NotoSerifSC-Regular.otf"),
                            folder.filePath(QStringLiteral("NotoSerifSC-Regular.otf"))));
    ASSERT_TRUE(QFile::link(ReadingFonts::directory() + QStringLiteral("/source-serif-4-greek-opsz-italic.woff2"),
                            folder.filePath(QStringLiteral("source-serif-4-greek-opsz-italic.woff2"))));
    EXPECT_EQ(describe(ReadingFonts::webFonts(ReadingFont::classic, folder.path())),
              QStringList{QStringLiteral("NotoSerifSC-Regular.otf|Noto Serif SC|400|normal")});
    EXPECT_EQ(ReadingFonts::webFonts(ReadingFont::clear, folder.path()).size(), 2);
    EXPECT_EQ(ReadingFonts::registerReadingFonts(folder.path()), 1);
    QTemporaryDir empty;
    EXPECT_TRUE(ReadingFonts::webFonts(ReadingFont::clear, empty.path()).isEmpty());
    EXPECT_EQ(ReadingFonts::registerReadingFonts(empty.path()), 0);
}

struct StackCase {
    ReadingFont font;
    ContentLanguage language;
    const char *body;
    const char *headings;
};

TEST(ReadingFonts, stacksByTypefaceAndLanguage)
{
    const char *classic = R"("Noto Serif SC", ui-serif, "Songti SC", serif)";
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
    const std::pair<QFont::Weight, int> cases[] = {
        {QFont::Thin, 200},   {QFont::ExtraLight, 200}, {QFont::Light, 300},
        {QFont::Normal, 400}, {QFont::Medium, 500},     {QFont::DemiBold, 600},
        {QFont::Bold, 700},   {QFont::ExtraBold, 800},  {QFont::Black, 900},
    };
    for (const auto &[weight, css] : cases)
        EXPECT_EQ(ReadingFonts::cssWeight(weight), css) << weight;
    EXPECT_EQ(ReadingFonts::cssWeight(450), 400);
}

TEST(ReadingFonts, registeredFacesBackTheNativeFonts)
{
    ReadingFonts::registerReadingFonts();
    EXPECT_EQ(ReadingFonts::registerReadingFonts(), 0) << "registers once";
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Serif SC")));
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Source Serif 4")));

    const QFont clear = ReadingFonts::clearReadingFont(ContentLanguage::en, 16, QFont::DemiBold);
    const QFontInfo clearInfo(clear);
    EXPECT_EQ(clearInfo.family(), u"Source Serif 4");
    EXPECT_EQ(clearInfo.weight(), QFont::DemiBold) << "a static semibold instance stands in for the axis";
    EXPECT_EQ(clearInfo.pixelSize(), 16);

    EXPECT_EQ(ReadingFonts::clearReadingFont(ContentLanguage::ja, 16, QFont::Normal).families(),
              (QStringList{QStringLiteral("Source Serif 4"), QStringLiteral("Noto Serif CJK JP")}));
    EXPECT_EQ(ReadingFonts::clearReadingFont(ContentLanguage::zhHant, 16, QFont::Normal).families().last(),
              u"Noto Serif SC");

    const QFont serif = ReadingFonts::serifFont(15, QFont::DemiBold);
    EXPECT_EQ(serif.families().last(), u"Noto Serif SC");
    EXPECT_NE(QFontInfo(serif).family(), u"Source Serif 4");
    EXPECT_EQ(QFontInfo(serif).pixelSize(), 15);
}

} // namespace
