/*
 * Checks how the foot of the sidebar fits its texts into a narrow width: the update notice may
 * wrap to two lines, and the account button shortens a long address. Each test builds its own
 * model on the test service and a feed with settings in a temporary folder, then shows the sidebar
 * at a fixed width. The texts are set and laid out through the event loop, so the checks wait for
 * them.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/components/LineLimitedLabel.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/SidebarView.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>

#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

using namespace PellarX;
using PellarTest::await;
using PellarXTest::ModelTest;

namespace {

class SidebarFooterTest : public ModelTest {
protected:
    // Sets English again because the first test ends in German, and the language outlives the
    // test.
    void TearDown() override
    {
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        ModelTest::TearDown();
    }
};

TEST_F(SidebarFooterTest, theUpdateNoticeSaysItsVersionWholeInTheSidebarsUsualWidth)
{
    service().setFault(
        PellarXTest::releaseRecord(QStringLiteral("99.0.0"), QStringLiteral("https://pellar.example/d")));
    AppModel model(environment());
    QTemporaryDir dir;
    FeedController feed(model.reader(), PellarKit::Defaults(dir.filePath(QStringLiteral("feed.ini"))), {});
    SidebarView sidebar(model, feed, {});
    sidebar.resize(210, 600);
    sidebar.show();
    model.checkForUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.update().has_value(); }, 10000));
    auto *text = sidebar.findChild<LineLimitedLabel *>(QStringLiteral("updateText"));
    for (const auto language : {PellarKit::AppLanguage::en, PellarKit::AppLanguage::ja, PellarKit::AppLanguage::ko,
                                PellarKit::AppLanguage::de}) {
        PellarKit::L10n::setLanguage(language);
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->text().contains(QStringLiteral("99.0.0")); }, 2000));
        // Lets pending layout work run, so that the width read next belongs to the text in the new
        // language.
        QCoreApplication::processEvents();
        const QStringList lines = text->lines(text->width());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), 2);
        // An ellipsis at the end of the last line would mean that part of the sentence was cut
        // off.
        EXPECT_FALSE(lines.back().endsWith(u'…'))
            << PellarKit::AppLanguage(language).rawValue().toStdString() << ": " << lines.join(u'/').toStdString()
            << " at " << text->width();
    }
}

TEST_F(SidebarFooterTest, anAddressTooLongForTheFooterEndsInAnEllipsisAndShowsWholeInItsTooltip)
{
    AppModel model(environment());
    // The service has to know the token before the model signs in with it.
    service().addToken(QStringLiteral("token-f"), QStringLiteral("user-quiet"));
    await(model.signIn(QStringLiteral("token-f"), std::nullopt));
    ASSERT_TRUE(model.isSignedIn());
    QTemporaryDir dir;
    FeedController feed(model.reader(), PellarKit::Defaults(dir.filePath(QStringLiteral("feed.ini"))), {});
    SidebarView sidebar(model, feed, {});
    sidebar.resize(150, 600);
    sidebar.show();
    QPushButton *account = sidebar.accountButton();
    const QString address = QStringLiteral("quiet@pellar.example");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !account->text().isEmpty(); }, 2000));
    EXPECT_TRUE(account->text().endsWith(u'…')) << account->text().toStdString();
    // Without its last character, the ellipsis, the shown text must be the start of the address:
    // "quiet@p…" leaves "quiet@p".
    EXPECT_TRUE(address.startsWith(account->text().chopped(1))) << account->text().toStdString();
    EXPECT_EQ(account->toolTip(), address);

    sidebar.resize(400, 600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return account->text() == address; }, 2000)) << account->text().toStdString();
    // The tooltip is there only while the address is cut, so it must go once the button shows it
    // whole.
    EXPECT_TRUE(account->toolTip().isEmpty());
}

} // namespace
