/*
 * Runs toasts through the whole chain: the model sets one, ToastBinding passes it to ToastHost,
 * and the host's timer or undo button clears it in the model again. The fixture prepares a
 * signed-in reader and a host with short times, and each test adds its own model and binding. Most
 * checks look at the model, since that is where a toast has to end.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/components/ToastBinding.h>
#include <PellarX/components/ToastHost.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/localization/L10n.h>

#include <QPushButton>
#include <QWidget>

using namespace PellarX;
using namespace PellarKit;
using PellarTest::await;
using PellarXTest::ModelTest;

namespace {

class ToastBindingTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The same token is made known to the service and put into the store. Both must happen
        // before model.start(), so that the model finds a session the service accepts.
        service().addToken(QStringLiteral("token-t"), QStringLiteral("user-reader-1"));
        TokenStore::write(QStringLiteral("token-t"), environment());
        area.resize(800, 600);
        area.show();
    }

    // Finds the button by its translated label and gives null if there is none, so tests check the
    // result before they click.
    QPushButton *undoButton() const
    {
        for (auto *button : host.findChildren<QPushButton *>()) {
            if (button->text() == L("undo"))
                return button;
        }
        return nullptr;
    }

    // Declared before the host, which refers to it, so it is destroyed after the host.
    QWidget area;
    // Short times instead of 3 and 6 seconds; the order of the two is kept.
    ToastHost host{area,
                   ToastHost::Timings{std::chrono::milliseconds(150), std::chrono::milliseconds(400),
                                      std::chrono::milliseconds(0)}};
};

TEST_F(ToastBindingTest, aBlockToastOffersUndoAndLeavesOnItsOwn)
{
    AppModel model(environment());
    new ToastBinding(model, host);
    await(model.start());
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    ASSERT_TRUE(host.toast().has_value());
    EXPECT_EQ(host.toast()->message, L("x.block.done", {{"name", QStringLiteral("Mira Okafor")}}));
    ASSERT_NE(undoButton(), nullptr);
    EXPECT_TRUE(undoButton()->isVisibleTo(&host));

    // Still there after the plain toast's time, gone after the undo time.
    QTest::qWait(250);
    // 250 ms lies between the plain 150 and the 400 with undo.
    EXPECT_TRUE(model.toast().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.toast().has_value(); }, 2000));
    EXPECT_FALSE(host.toast().has_value());
    // A toast that runs out is not an undo: the author stays blocked.
    EXPECT_TRUE(model.isBlocked(QStringLiteral("user-mira-okafor")));
}

TEST_F(ToastBindingTest, undoClearsTheBannerAtOnceAndShowsTheAuthorAgain)
{
    AppModel model(environment());
    new ToastBinding(model, host);
    await(model.start());
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    ASSERT_NE(undoButton(), nullptr);
    undoButton()->click();
    // Read with no wait after the click, so the clearing must happen within it. The unblock may
    // take longer and is waited for.
    EXPECT_FALSE(model.toast().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.isBlocked(QStringLiteral("user-mira-okafor")); }, 5000));
    // The quiet unblock shows nothing of its own.
    EXPECT_FALSE(model.toast().has_value());
}

TEST_F(ToastBindingTest, aLaterToastKeepsItsOwnFullTime)
{
    AppModel model(environment());
    new ToastBinding(model, host);
    model.showToast(QStringLiteral("first"));
    QTest::qWait(100);
    model.showToast(QStringLiteral("second"));
    const auto second = model.toast()->id;
    QTest::qWait(100);
    // The first toast's time is over; the second stays.
    ASSERT_TRUE(model.toast().has_value());
    // By now 200 ms have passed since the first toast, more than its 150, while the second is 100
    // ms old and has about 50 left. A timer carried over from the first would have cleared it.
    EXPECT_EQ(model.toast()->id, second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.toast().has_value(); }, 2000));
}

} // namespace
