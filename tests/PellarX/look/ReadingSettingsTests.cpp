/*
 * Checks how the reader's typeface and size choices are stored, read back, announced and applied
 * to labels. Each test gets its own settings file, so it starts from the defaults. The tests
 * either write raw values to that file behind the settings object or go through its setters, then
 * look at the result from the other end. The last test follows a choice on to the fonts that two
 * labels really draw with.
 */
#include <PellarX/look/PaperFont.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/ReadingSettings.h>

#include <QFontInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using PellarX::ContentLanguage;
using PellarX::PaperFont;
using PellarX::ReadingFont;
using PellarX::ReadingSettings;

namespace {

class ReadingSettingsTest : public ::testing::Test {
protected:
    // Declared in order of dependence: the file lies in the folder and the settings refer to the
    // defaults. Destruction runs the other way, so the folder goes last.
    QTemporaryDir folder;
    PellarKit::Defaults defaults{folder.filePath(QStringLiteral("reader.ini"))};
    ReadingSettings settings{defaults};
};

TEST_F(ReadingSettingsTest, storedWordsAndSizesReadSafely)
{
    EXPECT_EQ(settings.readingFont(), ReadingFont::classic);
    EXPECT_EQ(settings.readingSize(), 16);
    // Pairs of a stored value and the size read for it. A finite number is held within 12 to 26,
    // so 40 reads as 26 and 3 as 12. NaN, infinity and text fall back to 16; infinity is not
    // clamped to 26.
    const std::pair<QVariant, double> sizes[] = {
        {QVariant(18.0), 18},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 16},
        {QVariant(std::numeric_limits<double>::infinity()), 16},
        {QVariant(QStringLiteral("large")), 16},
        {QVariant(40.0), 26},
        {QVariant(3.0), 12},
    };
    for (const auto &[stored, read] : sizes) {
        // Written past the settings object, so the next read must come from the store and not from
        // a remembered value.
        defaults.set(QStringLiteral("readingSize"), stored);
        EXPECT_EQ(settings.readingSize(), read) << stored.toString().toStdString();
    }
    // An unknown word reads as classic, the same as no word at all.
    defaults.set(QStringLiteral("readingFont"), QStringLiteral("fancy"));
    EXPECT_EQ(settings.readingFont(), ReadingFont::classic);
    defaults.set(QStringLiteral("readingFont"), QStringLiteral("clear"));
    EXPECT_EQ(settings.readingFont(), ReadingFont::clear);
}

TEST_F(ReadingSettingsTest, writesAnnounceOnlyChanges)
{
    QSignalSpy fontChanged(&settings, &ReadingSettings::readingFontChanged);
    QSignalSpy sizeChanged(&settings, &ReadingSettings::readingSizeChanged);
    settings.setReadingFont(ReadingFont::clear);
    settings.setReadingFont(ReadingFont::clear);
    settings.setReadingSize(20);
    settings.setReadingSize(20);
    // 99 reads back as 26, which differs from 20, so it is the second size change; the repeated 20
    // is silent.
    settings.setReadingSize(99);
    EXPECT_EQ(fontChanged.count(), 1);
    EXPECT_EQ(sizeChanged.count(), 2);
    EXPECT_EQ(defaults.string(QStringLiteral("readingFont")), u"clear");
    EXPECT_EQ(settings.readingSize(), 26);
}

TEST_F(ReadingSettingsTest, paperFontFollowsTheStoredChoiceUnlessOverridden)
{
    // The fonts have to be registered before any family is checked: QFontInfo reports the family
    // actually matched, not the one asked for.
    PellarX::ReadingFonts::registerReadingFonts();
    QLabel followed;
    QLabel preview;
    // With no override this label follows the settings; the other label names its typeface and
    // must stay as it is through both changes below.
    new PaperFont(followed, 16, QFont::DemiBold, ContentLanguage::en, std::nullopt, &settings);
    new PaperFont(preview, 16, QFont::Normal, ContentLanguage::en, ReadingFont::clear, &settings);
    EXPECT_NE(QFontInfo(followed.font()).family(), u"Source Serif 4") << "classic by default";
    EXPECT_EQ(QFontInfo(preview.font()).family(), u"Source Serif 4") << "the override wins over classic";

    settings.setReadingFont(ReadingFont::clear);
    EXPECT_EQ(QFontInfo(followed.font()).family(), u"Source Serif 4");
    EXPECT_EQ(followed.font().pixelSize(), 16);
    settings.setReadingFont(ReadingFont::classic);
    EXPECT_NE(QFontInfo(followed.font()).family(), u"Source Serif 4");
    EXPECT_EQ(QFontInfo(preview.font()).family(), u"Source Serif 4");
}

} // namespace
