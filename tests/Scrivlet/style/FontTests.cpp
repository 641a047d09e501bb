/*
 * Checks how MarkdownFont describes a font file as a JSON font face, names its MIME type and
 * compares with other fonts. The helpers build a font that varies only in file name and optional
 * character range, then flatten its descriptor to one line of text. No font file is opened here,
 * as the paths serve only as values.
 */
#include <Scrivlet/style/MarkdownFont.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;

namespace {

MarkdownFont font(const QString &file, std::optional<QString> range = std::nullopt)
{
    return MarkdownFont(u"Reading Serif"_s, QUrl::fromLocalFile(u"/usr/share/fonts/"_s + file), u"400"_s, u"normal"_s,
                        std::move(range));
}

// QJsonObject keeps its keys sorted, so the expected strings list them alphabetically, whatever
// order they were inserted in.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(FontTests, cjkRangeIsTheFixedText)
{
    EXPECT_EQ(MarkdownFont::cjkRange(),
              u"U+2E80-2FDF, U+3000-30FF, U+3100-312F, U+31A0-31FF, U+3400-4DBF, U+4E00-9FFF, U+F900-FAFF, "
              u"U+FE30-FE4F, U+FF00-FFEF, U+20000-2FA1F"_s);
    EXPECT_EQ(MarkdownFont::cjkRange().size(), 130);
}

TEST(FontTests, mimeTypeFollowsTheExtensionInAnyCase)
{
    struct Case {
        const char16_t *file;
        const char16_t *mime;
    };
    // Only the last suffix counts, so a.ttf.gz is not a TrueType font. Unlisted or absent
    // extensions fall back to the generic binary type.
    const Case cases[] = {
        {u"a.otf", u"font/otf"},
        {u"a.ttf", u"font/ttf"},
        {u"A.TTF", u"font/ttf"},
        {u"a.woff2", u"font/woff2"},
        {u"a.WOFF", u"font/woff"},
        {u"a.otc", u"application/octet-stream"},
        {u"a", u"application/octet-stream"},
        {u"a.ttf.gz", u"application/octet-stream"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(font(QString::fromUtf16(c.file)).mimeType(), QString::fromUtf16(c.mime))
            << QString::fromUtf16(c.file).toStdString();
}

TEST(FontTests, descriptorPointsAtTheFontSchemeByPosition)
{
    // The URL carries the position passed in, not the file path. With no range set, the
    // unicodeRange key is left out entirely rather than written as null.
    EXPECT_EQ(compact(font(u"a.ttf"_s).fontFaceDescriptor(0)),
              uR"j({"family":"Reading Serif","src":"url(\"kyv-font://font/0\")","style":"normal","weight":"400"})j"_s);
    EXPECT_EQ(compact(font(u"b.ttf"_s, MarkdownFont::cjkRange()).fontFaceDescriptor(1)),
              uR"j({"family":"Reading Serif","src":"url(\"kyv-font://font/1\")","style":"normal",)j"
              uR"j("unicodeRange":"U+2E80-2FDF, U+3000-30FF, U+3100-312F, U+31A0-31FF, U+3400-4DBF, U+4E00-9FFF, )j"
              uR"j(U+F900-FAFF, U+FE30-FE4F, U+FF00-FFEF, U+20000-2FA1F","weight":"400"})j"_s);
}

TEST(FontTests, descriptorMarksAFaceToPreload)
{
    MarkdownFont preloaded = font(u"a.ttf"_s);
    preloaded.preload = true;
    // The preload key appears only when the flag is set; the descriptors expected for unflagged
    // fonts have no such key, not a false one.
    EXPECT_EQ(compact(preloaded.fontFaceDescriptor(2)),
              uR"j({"family":"Reading Serif","preload":true,"src":"url(\"kyv-font://font/2\")","style":"normal",)j"
              uR"j("weight":"400"})j"_s);
}

TEST(FontTests, equalWhenAllFieldsAre)
{
    EXPECT_EQ(font(u"a.ttf"_s), font(u"a.ttf"_s));
    // Each inequality changes one field from the same base font, so a comparison that skipped
    // range, file or preload would fail here.
    EXPECT_NE(font(u"a.ttf"_s), font(u"a.ttf"_s, MarkdownFont::cjkRange()));
    EXPECT_NE(font(u"a.ttf"_s), font(u"b.ttf"_s));
    MarkdownFont preloaded = font(u"a.ttf"_s);
    preloaded.preload = true;
    EXPECT_NE(font(u"a.ttf"_s), preloaded);
}
