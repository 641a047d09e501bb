/*
 * Drives FeedController against a test service and judges it by the requests the service logged
 * and by the listing, failure and toasts that result. A key made of language choice, topic and
 * version controls loading: after start(), a changed key sends a new listing request and drops the
 * load in flight, while loadMore() adds a page to what is shown. Faults set on the service make a
 * request stall, wait or fail. Since loads finish later, the tests wait for a visible sign of each
 * step before they take the next.
 */
#include "support/BulkArticles.h"

#include <PellarX/feed/FeedController.h>
#include <support/ServiceTest.h>

#include <QTemporaryDir>
#include <QTest>

using namespace PellarX;
using PellarTest::LoggedRequest;

namespace {

const QString listingPath = QStringLiteral("/v1/apps/pellar/notes/published");

class FeedControllerTest : public PellarTest::ServiceTest {
protected:
    // The language hook gives a fixed "en", so results do not depend on the machine. Toasts are
    // collected in the fixture, and settings go to a file in the temporary directory that a test
    // can open again.
    std::unique_ptr<FeedController> makeController()
    {
        FeedController::Hooks hooks;
        hooks.systemLanguage = [] { return QStringLiteral("en"); };
        hooks.toast = [this](const QString &text) { toasts.push_back(text); };
        return std::make_unique<FeedController>(PellarKit::PellarXService(makeClient()),
                                                PellarKit::Defaults(dir.filePath(QStringLiteral("reader.ini"))),
                                                std::move(hooks));
    }

    // Gives path and query of the listing requests in the order of the log, leaving out requests
    // to other paths.
    std::vector<QString> listingTargets() const
    {
        std::vector<QString> targets;
        for (const auto &request : service().requests()) {
            if (request.target.startsWith(listingPath))
                targets.push_back(request.target);
        }
        return targets;
    }

    // Fits only a first load. Once a listing or a failure is there it returns at once, so later
    // loads are awaited by request count, toast or loadingMore.
    static bool settle(FeedController &feed)
    {
        return QTest::qWaitFor([&] { return feed.listing().has_value() || feed.failure(); }, 10000);
    }

    QTemporaryDir dir;
    std::vector<QString> toasts;
};

} // namespace

TEST_F(FeedControllerTest, firstShowingAsksOnceInTheSystemLanguage)
{
    auto feed = makeController();
    // The parts are choice, topic and version; with no topic the middle one is empty.
    EXPECT_EQ(feed->reloadKey(), QStringLiteral("auto||0"));
    feed->setTopic(std::nullopt); // nothing loads before the window is shown
    EXPECT_TRUE(listingTargets().empty());
    feed->start();
    ASSERT_TRUE(settle(*feed));
    // The choice "auto" has been turned into the hook's "en", and start() has sent one request,
    // not one for each earlier setter.
    EXPECT_EQ(listingTargets(), std::vector<QString>{listingPath + QStringLiteral("?lang=en")});
    EXPECT_EQ(feed->listing()->language, QStringLiteral("en"));
}

TEST_F(FeedControllerTest, eachKeyChangeReloadsAndTheSameKeyDoesNot)
{
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(settle(*feed));
    // Drops the first load from the log, so the counts below start at zero.
    service().clearLog();

    // "en" is what "auto" resolves to, yet the key changes, so it reloads.
    feed->setLanguageChoice(QStringLiteral("en"));
    // Each change waits for its request to arrive. Without the wait the next change could cancel a
    // load before the service had logged it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 1; }, 10000));
    feed->setLanguageChoice(QStringLiteral("all"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 2; }, 10000));
    feed->setTopic(QStringLiteral("dev"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 3; }, 10000));
    // Setting the same topic leaves the key as it is, and the version then changes it. Together
    // the two calls add one request, from three to four.
    feed->setTopic(QStringLiteral("dev"));
    feed->setVersion(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 4; }, 10000));
    // Gives an unwanted fifth request time to arrive before the list is compared.
    QTest::qWait(100);
    EXPECT_EQ(listingTargets(),
              (std::vector<QString>{listingPath + QStringLiteral("?lang=en"), listingPath + QStringLiteral("?lang=all"),
                                    listingPath + QStringLiteral("?lang=all&topic=dev"),
                                    listingPath + QStringLiteral("?lang=all&topic=dev")}));
    EXPECT_EQ(feed->reloadKey(), QStringLiteral("all|dev|1"));
    // The choice is kept for the next run.
    EXPECT_EQ(
        PellarKit::Defaults(dir.filePath(QStringLiteral("reader.ini"))).string(QStringLiteral("x.articleLanguage")),
        QStringLiteral("all"));
}

TEST_F(FeedControllerTest, aKeyChangeCancelsTheLoadInFlightAndOnlyTheNewKeyApplies)
{
    // A count of 1 means that only the first request stalls; the one for the new topic is
    // answered.
    service().setFault(QJsonObject{{QStringLiteral("path"), listingPath},
                                   {QStringLiteral("kind"), QStringLiteral("stall")},
                                   {QStringLiteral("times"), 1}});
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 1; }, 10000));
    feed->setTopic(QStringLiteral("science"));
    ASSERT_TRUE(settle(*feed));
    // The cancelled load must not be reported as a failure. It would also have ended the wait
    // above too early.
    EXPECT_FALSE(feed->failure());
    for (const auto &item : feed->listing()->items)
        EXPECT_TRUE(item.topics.contains(QStringLiteral("science"))) << item.id.toStdString();
    // Releasing the stalled request later changes nothing.
    service().clearFaults();
    // A copy, so that a change to the controller's own listing would show in the comparison.
    const auto shown = *feed->listing();
    QTest::qWait(200);
    EXPECT_EQ(*feed->listing(), shown);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(FeedControllerTest, aFirstFailureShowsTheFailureAndALaterOneAToast)
{
    service().setFault(QJsonObject{{QStringLiteral("path"), listingPath},
                                   {QStringLiteral("kind"), QStringLiteral("status")},
                                   {QStringLiteral("status"), 500},
                                   {QStringLiteral("times"), 1}});
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(settle(*feed));
    // With nothing on screen yet, the failure itself is shown and there is no toast.
    EXPECT_TRUE(feed->failure());
    EXPECT_FALSE(feed->listing());
    EXPECT_TRUE(toasts.empty());

    // Loads again under an unchanged key. The fault was good for one request, so this one
    // succeeds.
    feed->retry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed->listing().has_value(); }, 10000));
    EXPECT_FALSE(feed->failure());

    const auto shown = *feed->listing();
    service().setFault(QJsonObject{{QStringLiteral("path"), listingPath},
                                   {QStringLiteral("kind"), QStringLiteral("status")},
                                   {QStringLiteral("status"), 500},
                                   {QStringLiteral("times"), 1}});
    feed->setVersion(1);
    // A failed reload leaves the listing in place and failure() unset, so the toast is the sign to
    // wait for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.empty(); }, 10000));
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_FALSE(toasts.front().isEmpty());
    EXPECT_EQ(*feed->listing(), shown);
    EXPECT_FALSE(feed->failure());
}

TEST_F(FeedControllerTest, loadMoreSendsOneRequestAndAppendsThePage)
{
    // A page holds 20 articles, so 30 more guarantee that there is a second one.
    PellarTest::addBulkArticles(service().baseUrl(), 30);
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(settle(*feed));
    const auto first = *feed->listing();
    ASSERT_TRUE(first.hasMore);
    service().clearLog();

    feed->loadMore();
    feed->loadMore(); // the row shown again while the first is on its way
    // Set within the call to loadMore(), which is how the second call can know that a page is
    // already on its way.
    EXPECT_TRUE(feed->loadingMore());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->loadingMore(); }, 10000));
    QTest::qWait(100);
    ASSERT_EQ(listingTargets().size(), 1u);
    EXPECT_TRUE(listingTargets().front().contains(QStringLiteral("cursor=")));
    EXPECT_TRUE(listingTargets().front().contains(QStringLiteral("lang=en")));
    // A full second page is expected. Two pages need 40 articles, so the test counts on the
    // service having some of its own besides the 30 added.
    EXPECT_EQ(feed->listing()->items.size(), first.items.size() + 20);
    EXPECT_EQ(feed->listing()->featured, first.featured);
}

TEST_F(FeedControllerTest, aFurtherPageThatArrivesAfterAReloadIsDropped)
{
    PellarTest::addBulkArticles(service().baseUrl(), 30);
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(settle(*feed));
    // The next request (the further page) is slow; the reload after it is not.
    service().setFault(QJsonObject{{QStringLiteral("path"), listingPath},
                                   {QStringLiteral("kind"), QStringLiteral("delay")},
                                   {QStringLiteral("ms"), 600},
                                   {QStringLiteral("times"), 1}});
    // Cleared after the first load, so entry 0 is the further page and entry 1 the reload.
    service().clearLog();
    feed->loadMore();
    // The further page has met the delay before the reload is asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingTargets().size() == 1; }, 10000));
    // The delay hits whichever listing request comes first. A reload sent too early could take it
    // in place of the further page.
    feed->setVersion(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->loadingMore(); }, 10000));
    ASSERT_EQ(listingTargets().size(), 2u);
    EXPECT_TRUE(listingTargets()[0].contains(QStringLiteral("cursor=")));
    EXPECT_FALSE(listingTargets()[1].contains(QStringLiteral("cursor=")));
    ASSERT_TRUE(feed->listing());
    // One page only: had the late page been merged, there would be more than 20.
    EXPECT_EQ(feed->listing()->items.size(), 20u);
    EXPECT_TRUE(feed->listing()->hasMore);
}

TEST_F(FeedControllerTest, aFailedFurtherPageEndsQuietly)
{
    PellarTest::addBulkArticles(service().baseUrl(), 30);
    auto feed = makeController();
    feed->start();
    ASSERT_TRUE(settle(*feed));
    const auto shown = *feed->listing();
    service().setFault(QJsonObject{{QStringLiteral("path"), listingPath},
                                   {QStringLiteral("kind"), QStringLiteral("status")},
                                   {QStringLiteral("status"), 503},
                                   {QStringLiteral("times"), 1}});
    feed->loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed->loadingMore(); }, 10000));
    EXPECT_EQ(*feed->listing(), shown);
    EXPECT_FALSE(feed->failure());
    // Unlike a failed reload, a failed further page gives no toast either; the listing just stays
    // as it was.
    EXPECT_TRUE(toasts.empty());
}
