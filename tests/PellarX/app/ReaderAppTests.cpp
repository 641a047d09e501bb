/*
 * Checks that ReaderApp applies the stored interface language as it is built and hands out one
 * window per kind. The fixture stores German before the test body runs, then removes it and resets
 * the global language afterwards. The test asks for windows twice and compares their addresses.
 */
#include <PellarX/account/LegalView.h>
#include <PellarX/app/ReaderApp.h>
#include <PellarX/feed/MainWindow.h>

#include <support/ServiceTest.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>

#include <QTest>

using namespace PellarX;

namespace {

class ReaderAppTest : public PellarTest::ServiceTest {
protected:
    void SetUp() override
    {
        PellarTest::ServiceTest::SetUp();
        auto defaults = PellarKit::Defaults::standard();
        defaults.set(QStringLiteral("app.language"), QStringLiteral("de"));
        // Written out before ReaderApp is built, since the stored language is applied while it
        // starts.
        defaults.sync();
    }
    void TearDown() override
    {
        auto defaults = PellarKit::Defaults::standard();
        defaults.remove(QStringLiteral("app.language"));
        defaults.sync();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    }
};

} // namespace

TEST_F(ReaderAppTest, startsInTheStoredLanguageAndKeepsOneWindowOfEachKind)
{
    ReaderApp reader(environment());
    // The stored language applies before any window is drawn.
    EXPECT_EQ(PellarKit::L10n::language(), PellarKit::AppLanguage::de);

    auto &main = reader.openMainWindow();
    EXPECT_EQ(&reader.openMainWindow(), &main);
    EXPECT_TRUE(main.isVisible());

    auto &terms = reader.openLegal(PellarKit::LegalKind::terms);
    EXPECT_EQ(&reader.openLegal(PellarKit::LegalKind::terms), &terms);
    EXPECT_NE(&reader.openLegal(PellarKit::LegalKind::privacy), &terms);
    EXPECT_NE(qobject_cast<LegalView *>(&terms), nullptr);
    EXPECT_EQ(terms.size(), QSize(760, 820));
    EXPECT_EQ(terms.minimumSize(), QSize(520, 420));

    auto &settings = reader.openSettings();
    EXPECT_EQ(&reader.openSettings(), &settings);

    // Closing the main window leaves the application's state; opening it
    // again makes a new one.
    main.close();
    // Once mainWindow() is null the reference main no longer names a window to use, so the check
    // below works on a fresh one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.mainWindow() == nullptr; }, 2000));
    EXPECT_TRUE(reader.openMainWindow().isVisible());
}
