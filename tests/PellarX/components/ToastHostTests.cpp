/*
 * Tests ToastHost alone, with the fixture in the role of the owner that holds the current toast.
 * show stores a toast and gives it to the host. When its time is over, undo is clicked or the host
 * is destroyed, the host calls the clear handler with the toast's id, and the handler empties the
 * owner's side and tells the host. The ids are logged, so a test can see which toast asked to be
 * cleared and how often.
 */
#include <PellarX/components/ToastHost.h>
#include <PellarX/look/DesktopAppearance.h>

#include <PellarKit/localization/L10n.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace PellarX;
using namespace std::chrono_literals;

namespace {

// The owner's side: the current toast, cleared only while the id matches,
// as the application model does it.
class ToastHostTest : public ::testing::Test {
protected:
    QWidget window;
    // The host's clear handler writes these, also while the host goes, so
    // they are declared before it and outlive it.
    std::optional<ToastHost::Item> current;
    // Filled before the ids are compared, so a request for a toast that is no longer current shows
    // up here too.
    QList<QUuid> clearRequests;
    std::unique_ptr<ToastHost> host;

    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        // The times are for a plain toast, for one with undo, and for the animation. With an
        // animation time of zero, showing and hiding take effect at once and can be checked
        // without a wait.
        make({100ms, 400ms, 0ms});
    }

    void make(ToastHost::Timings timings)
    {
        // The new host is built before the assignment destroys the old one. Tests that want other
        // times call make before they show a toast, so the old host has none left to clear.
        host = std::make_unique<ToastHost>(window, timings);
        host->setClearHandler([this](const QUuid &id) {
            clearRequests.append(id);
            if (current && current->id == id) {
                current.reset();
                // host.reset() sets the pointer to null before it deletes the object. A request
                // made while the host is being destroyed therefore finds null here and does not
                // call back into it.
                if (host)
                    host->setToast(std::nullopt);
            }
        });
    }

    void show(std::optional<ToastHost::Item> toast)
    {
        // The copy must come before the move in the next line, which may leave the toast's
        // contents empty.
        current = toast;
        host->setToast(std::move(toast));
    }

    // Whether an undo function is present decides the kind of toast; the empty default makes a
    // plain one.
    static ToastHost::Item item(QString message, std::function<void()> undo = {})
    {
        return {QUuid::createUuid(), std::move(message), std::move(undo)};
    }
};

TEST_F(ToastHostTest, durationsByUndo)
{
    // Default timings are used here, so these are the real times and not the fixture's short ones.
    EXPECT_EQ(ToastHost::duration(item(QStringLiteral("a")), ToastHost::Timings{}), 3000ms);
    EXPECT_EQ(ToastHost::duration(item(QStringLiteral("a"), [] {}), ToastHost::Timings{}), 6000ms);
}

TEST_F(ToastHostTest, aPlainToastGoesAfterItsTimeAndAnUndoableOneStaysLonger)
{
    // The tags must appear as typed. A label that read the text as markup would show a bold word
    // instead.
    show(item(QStringLiteral("<b>Saved</b>")));
    EXPECT_TRUE(host->isVisible());
    auto *message = host->findChild<QLabel *>(QStringLiteral("toastMessage"));
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), u"<b>Saved</b>");
    EXPECT_FALSE(host->findChild<QPushButton *>(QStringLiteral("toastUndo"))->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !current; }, 3000));
    EXPECT_FALSE(host->isVisible());

    show(item(QStringLiteral("Hidden"), [] {}));
    QTest::qWait(150); // past the plain time, short of the undo time
    EXPECT_TRUE(current) << "a toast with undo stays its own longer time";
    EXPECT_TRUE(host->findChild<QPushButton *>(QStringLiteral("toastUndo"))->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !current; }, 3000));
}

TEST_F(ToastHostTest, aReplacedToastsTimerNeverClearsTheNextOne)
{
    const auto first = item(QStringLiteral("first"));
    const auto second = item(QStringLiteral("second"));
    show(first);
    QTest::qWait(40);
    show(second);
    EXPECT_EQ(host->findChild<QLabel *>(QStringLiteral("toastMessage"))->text(), u"second");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !current; }, 3000));
    // The first toast would have ended at 100 ms; the second, shown at about 40, ends at about
    // 140. A timer left over from the first would have put its id into this list.
    EXPECT_EQ(clearRequests, QList<QUuid>{second.id});
}

TEST_F(ToastHostTest, undoHidesAtOnceAndRunsOnce)
{
    int undone = 0;
    const auto toast = item(QStringLiteral("Hidden"), [&undone] { ++undone; });
    show(toast);
    QTest::mouseClick(host->findChild<QPushButton *>(QStringLiteral("toastUndo")), Qt::LeftButton);
    EXPECT_FALSE(current);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(undone, 0) << "the undo runs after the click, on its own";
    EXPECT_TRUE(QTest::qWaitFor([&undone] { return undone == 1; }, 1000));
    // The time with undo is 400 ms. A timer still running after the click would fire within this
    // wait and add a second clear request.
    QTest::qWait(500); // past the toast's own time
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(clearRequests, QList<QUuid>{toast.id});
    EXPECT_EQ(host->findChild<QPushButton *>(QStringLiteral("toastUndo"))->text(), PellarKit::L("undo"));
}

TEST_F(ToastHostTest, animatesBrieflyUnlessMotionIsReduced)
{
    // Overrides the desktop's own setting, which could otherwise switch the animation off.
    DesktopAppearance::shared().setReducesMotionOverride(false);
    // Ten seconds keep the toast's own timer out of the way, so only the 160 ms animation changes
    // anything.
    make({10s, 10s, 160ms});
    show(item(QStringLiteral("moving")));
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(host->graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_LT(fade->opacity(), 1);
    EXPECT_TRUE(QTest::qWaitFor([fade] { return fade->opacity() == 1; }, 2000));
    // Taken once the fade has ended, as the resting place. Leaving moves the host down, so its y
    // is larger afterwards.
    const int restingY = host->y();
    show(std::nullopt);
    EXPECT_TRUE(host->isVisible()) << "fades out";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !host->isVisible(); }, 2000));
    EXPECT_GT(host->y(), restingY);

    DesktopAppearance::shared().setReducesMotionOverride(true);
    show(item(QStringLiteral("still")));
    // With reduced motion the final opacity and place are there at once, although the last toast
    // left the host lower down. The effect is the same object as before, so the host must keep it.
    EXPECT_EQ(fade->opacity(), 1);
    EXPECT_EQ(host->y(), restingY);
    show(std::nullopt);
    EXPECT_FALSE(host->isVisible());
    DesktopAppearance::shared().setReducesMotionOverride(std::nullopt);
}

TEST_F(ToastHostTest, aLongMessageWrapsInsideTheBanner)
{
    show(item(
        QStringLiteral("A message long enough that it cannot possibly fit on one line of the banner. ").repeated(3)));
    auto *message = host->findChild<QLabel *>(QStringLiteral("toastMessage"));
    EXPECT_TRUE(message->wordWrap());
    EXPECT_LE(host->findChild<QWidget *>(QStringLiteral("toastBanner"))->width(), ToastHost::maximumBannerWidth);
    // Taller than two lines, so the text really wraps and is not cut off.
    EXPECT_GT(message->height(), 2 * message->fontMetrics().height());
    // QRect::bottom() is the last row inside the rectangle, 599 for a host that ends with a 600
    // high window, hence the 1.
    EXPECT_EQ(host->geometry().bottom() + 1, window.height()) << "at the bottom, 20 off the edge inside its margin";
}

TEST_F(ToastHostTest, closingTheHostClearsItsCurrentToast)
{
    make({10s, 10s, 0ms});
    const auto toast = item(QStringLiteral("left behind"));
    show(toast);
    // The toast has ten seconds to run, so the clear request can only come from the host's
    // destruction.
    host.reset();
    EXPECT_FALSE(current);
    EXPECT_EQ(clearRequests, QList<QUuid>{toast.id});
}

} // namespace
