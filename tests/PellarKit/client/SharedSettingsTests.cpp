#include "PellarKit/client/Defaults.h"
#include "PellarKit/client/SharedSettings.h"

#include "QtPrinters.h"
#include "TemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

class SharedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    TemporaryHome home;
};

} // namespace

TEST_F(SharedSettingsTest, groupIsThePlatformsApplicationGroup)
{
    EXPECT_EQ(SharedSettings::group(), QStringLiteral("group.com.ardenwick.pellar"));
}

TEST_F(SharedSettingsTest, everyAccessSeesWhatAnotherAccessWrote)
{
    const QString suitePath = Defaults::suiteFilePath(SharedSettings::group());
    EXPECT_EQ(SharedSettings::defaults().filePath(), suitePath);

    {
        Defaults writer = SharedSettings::defaults();
        writer.set(QStringLiteral("readingFont"), QStringLiteral("serif"));
        ASSERT_TRUE(writer.sync());
    }
    EXPECT_EQ(SharedSettings::defaults().string(QStringLiteral("readingFont")), QStringLiteral("serif"));
    EXPECT_TRUE(QFileInfo(suitePath).isFile());
}

TEST_F(SharedSettingsTest, unavailableSuiteFallsBackToUsableStandardDefaults)
{
    // A folder where the shared file should be makes the suite unopenable.
    ASSERT_TRUE(QDir().mkpath(Defaults::suiteFilePath(SharedSettings::group())));

    Defaults defaults = SharedSettings::defaults();
    EXPECT_EQ(defaults.filePath(), Defaults::standard().filePath());
    defaults.set(QStringLiteral("readingSize"), 18);
    EXPECT_TRUE(defaults.sync());
    EXPECT_EQ(SharedSettings::defaults().number(QStringLiteral("readingSize")), 18.0);
}
