/*
 * Runs the reader's main window against a test service and checks both what the window shows and
 * which requests reached the service. A choice in the sidebar or the language menu goes to the
 * feed, which asks for a listing; the answer fills the rows of the feed column, and selecting a
 * row sets the detail pane. The stored defaults, the interface language and the reading settings
 * are shared by the process, so the fixture or the test itself resets what it touches. Since
 * answers and layouts arrive through the event loop, most checks wait for a condition first.
 */
#include "support/BulkArticles.h"
#include "support/SampleServiceSupport.h"

#include <PellarX/app/LanguageWatcher.h>
#include <PellarX/components/LineLimitedLabel.h>
#include <PellarX/feed/Feed.h>
#include <PellarX/feed/FeedColumn.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/FeedListModel.h>
#include <PellarX/feed/LanguageMenu.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/feed/ReaderCommands.h>
#include <PellarX/feed/SidebarView.h>
#include <PellarX/feed/TopicListModel.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/settings/SettingsActions.h>
#include <PellarX/settings/SettingsWindow.h>

#include <support/ServiceTest.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace PellarX;
using PellarXTest::releaseRecord;

namespace {

const QString listingPath = QStringLiteral("/v1/apps/pellar/notes/published");

// Holds a fresh model for each test. The window is made only when a test calls open(), so the test
// can first store defaults or add articles that the first load has to see.
class MainWindowTest : public PellarTest::ServiceTest {
protected:
    // Values left in the standard defaults by an earlier test would change the first request or
    // the text size, so they are removed before the model is built.
    void SetUp() override
    {
        PellarTest::ServiceTest::SetUp();
        auto defaults = PellarKit::Defaults::standard();
        for (const char *key : {"x.articleLanguage", "app.language", "readingSize"})
            defaults.remove(QString::fromLatin1(key));
        defaults.sync();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        model = std::make_unique<AppModel>(environment());
    }

    // The window goes first because it was built on a reference to the model.
    void TearDown() override
    {
        window.reset();
        model.reset();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    }

    // Returns after the first listing has arrived, so callers can read listing() straight away.
    // The wait uses EXPECT_TRUE because the ASSERT macros need a function that returns nothing,
    // and this one returns the window.
    MainWindow &open()
    {
        window = std::make_unique<MainWindow>(*model, MainWindow::Hooks{});
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->feed().listing().has_value(); }, 10000));
        return *window;
    }

    // Gives the listing requests in the order they came, with their queries and with repeats kept.
    // After clearLog() the first entry is therefore the request caused by the next action.
    std::vector<QString> listingTargets() const
    {
        std::vector<QString> targets;
        for (const auto &request : service().requests()) {
            if (request.target.startsWith(listingPath))
                targets.push_back(request.target);
        }
        return targets;
    }

    // Headings and load-more rows are left out. Repeated ids are kept, so a caller can find them
    // by comparing the count with that of a set.
    static QStringList articleIds(const FeedListModel &rows)
    {
        QStringList ids;
        for (const auto &row : rows.rows()) {
            if (row.kind == FeedListModel::Kind::Article)
                ids.push_back(row.article.id);
        }
        return ids;
    }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, opensAtItsSizeWithThreeColumnsWithinTheirWidths)
{
    auto &w = open();
    EXPECT_EQ(w.size(), QSize(1240, 820));
    EXPECT_EQ(w.minimumSize(), QSize(900, 560));
    // This is smaller than the minimum in both directions, so the window must stop at 900 by 560.
    // The column widths below are measured after this shrinking.
    w.resize(400, 300);
    EXPECT_GE(w.width(), 900);
    EXPECT_GE(w.height(), 560);
    const auto sizes = w.splitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_GE(sizes[0], 180);
    EXPECT_LE(sizes[0], 280);
    EXPECT_GE(sizes[1], 300);
    EXPECT_LE(sizes[1], 480);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pellar X"));
    // One first page, in the system's language, no topic, no cursor.
    EXPECT_EQ(listingTargets().size(), 1u);
}

TEST_F(MainWindowTest, feedRowsFollowTheColumnsWidthAndTheReadingFontWithoutOverlapsOrGaps)
{
    ReadingFonts::registerReadingFonts();
    // Every language, so that titles of every script are laid out.
    auto defaults = PellarKit::Defaults::standard();
    defaults.set(QStringLiteral("x.articleLanguage"), QStringLiteral("all"));
    defaults.sync();
    auto &w = open();
    QListView *list = w.feedColumn()->list();
    // True when every row but the last is as tall as the delegate asks for and the next row starts
    // directly below it. QRect::bottom() is top plus height minus one, hence the + 1: a row at 0
    // with height 80 ends at 79, and the next must start at 80. A larger top would be a gap, a
    // smaller one an overlap.
    const auto rowsFitTheirTexts = [&] {
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        for (int i = 0; i + 1 < list->model()->rowCount(); ++i) {
            const QRect row = list->visualRect(list->model()->index(i, 0));
            const QRect next = list->visualRect(list->model()->index(i + 1, 0));
            // The delegate is asked again with the present viewport width, so a row height kept
            // from an earlier width is noticed.
            option.rect = QRect(0, 0, list->viewport()->width(), 0);
            if (row.isEmpty() || next.top() != row.bottom() + 1
                || row.height() != list->itemDelegate()->sizeHint(option, list->model()->index(i, 0)).height())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(rowsFitTheirTexts, 2000));
    // The last width is one where the two reading faces wrap some titles
    // differently.
    for (const int width : {300, 480, 420}) {
        auto sizes = w.splitter()->sizes();
        // The third column gives or takes the difference, so the sum stays the same: widening the
        // feed from 300 to 480 takes 180 from it. With another sum QSplitter would share out the
        // rest, and the feed would miss the wanted width.
        sizes[2] += sizes[1] - width;
        sizes[1] = width;
        w.splitter()->setSizes(sizes);
        EXPECT_TRUE(QTest::qWaitFor(rowsFitTheirTexts, 2000)) << width;
    }
    // Another reading face wraps some titles to other line counts.
    auto &settings = ReadingSettings::shared();
    const ReadingFont before = settings.readingFont();
    // Picks the face that is not in use, so the first step of the loop is a real change. The
    // second step puts the shared setting back.
    const ReadingFont other = before == ReadingFont::classic ? ReadingFont::clear : ReadingFont::classic;
    for (const ReadingFont font : {other, before}) {
        settings.setReadingFont(font);
        EXPECT_TRUE(QTest::qWaitFor(rowsFitTheirTexts, 2000)) << font.rawValue().toStdString();
    }
}

TEST_F(MainWindowTest, sidebarOffersTheFeedsTopicsInVocabularyOrderAndChoosingOneReloads)
{
    auto &w = open();
    const auto &listing = *w.feed().listing();
    QStringList expected{QStringLiteral("__all")};
    // The order comes from the vocabulary and the selection from the listing. With a vocabulary of
    // a, b, c and a listing that has c and a, the tags are "__all", a, c.
    for (const auto &id : PellarKit::Topics::all()) {
        if (listing.topics.contains(id))
            expected.push_back(id);
    }
    // The test goes on to use index 2, both in this list and as the row to click, so there must be
    // at least three entries.
    ASSERT_GT(expected.size(), 2);
    EXPECT_EQ(w.sidebar()->topics()->tags(), expected);
    EXPECT_EQ(w.sidebar()->list()->currentIndex().row(), 0);

    const QString topic = expected.at(2);
    // Drops the request of the first load, so that the front of the log is the one caused by the
    // click.
    service().clearLog();
    auto *list = w.sidebar()->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w.sidebar()->topics()->index(2)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listingTargets().empty(); }, 10000));
    EXPECT_TRUE(listingTargets().front().contains(QStringLiteral("topic=") + topic));
    EXPECT_EQ(w.feedColumn()->findChild<QLabel *>(QStringLiteral("feedTitle"))->text(), PellarKit::Topics::name(topic));
    // The request is logged before its answer is shown, so the old listing may still be in place.
    // Its first article having the topic tells that the new one has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return w.feed().listing() && !w.feed().listing()->items.empty()
                && w.feed().listing()->items.front().topics.contains(topic);
        },
        10000));
    // The chosen topic stays offered and selected.
    EXPECT_EQ(w.sidebar()->list()->currentIndex().data(TopicListModel::TagRole).toString(), topic);

    // Back to all topics.
    service().clearLog();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w.sidebar()->topics()->index(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listingTargets().empty(); }, 10000));
    EXPECT_FALSE(listingTargets().front().contains(QStringLiteral("topic=")));
    // All topics means no topic in the feed; the "__all" tag belongs to the sidebar row and must
    // not end up here.
    EXPECT_EQ(w.feed().topic(), std::nullopt);
}

TEST_F(MainWindowTest, scrollingToTheEndLoadsEveryPageOnceAndNoArticleTwice)
{
    // Added before the window opens, so that the first listing already has further pages behind
    // it.
    PellarTest::addBulkArticles(service().baseUrl(), 60);
    auto &w = open();
    auto *list = w.feedColumn()->list();
    const auto first = articleIds(*w.feedColumn()->rows());
    ASSERT_TRUE(w.feed().listing()->hasMore);
    // Starts at one for the page that open() has loaded.
    int pages = 1;
    // The bound of 20 ends the loop even if hasMore stays true; the check after the loop then
    // fails.
    while (w.feed().listing()->hasMore && pages < 20) {
        const auto before = w.feed().listing()->items.size();
        list->scrollToBottom();
        // Waits until the listing has grown before scrolling again, so that each turn of the loop
        // stands for one loaded page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.feed().listing()->items.size() > before; }, 10000));
        ++pages;
    }
    EXPECT_FALSE(w.feed().listing()->hasMore);
    const auto ids = articleIds(*w.feedColumn()->rows());
    // A set drops repeats, so equal sizes mean that no article has two rows.
    EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), static_cast<std::size_t>(ids.size()));
    EXPECT_GE(ids.size(), first.size() + 60);
    // Every further page was asked for once.
    std::set<QString> cursors;
    // The whole request target is stored. A page asked for twice would give two log entries but
    // one set entry, and the sizes would differ.
    for (const auto &target : listingTargets())
        cursors.insert(target);
    EXPECT_EQ(cursors.size(), listingTargets().size());
    // One request for the first page and one for each scroll: three scrolls make four pages and
    // four requests.
    EXPECT_EQ(static_cast<int>(listingTargets().size()), pages);
    // The end has no load-more row.
    EXPECT_NE(w.feedColumn()->rows()->rows().back().kind, FeedListModel::Kind::LoadMore);
}

TEST_F(MainWindowTest, featuredArticlesAreListedOnceOnTheAllTopicsFeed)
{
    auto &w = open();
    const auto &listing = *w.feed().listing();
    ASSERT_FALSE(listing.featured.empty());
    const auto ids = articleIds(*w.feedColumn()->rows());
    // An article listed under the featured heading and again further down would make the set
    // smaller than the list.
    EXPECT_EQ(std::set<QString>(ids.begin(), ids.end()).size(), static_cast<std::size_t>(ids.size()));
    const auto &rows = w.feedColumn()->rows()->rows();
    ASSERT_GE(rows.size(), 2u);
    // The heading takes row 0, so the first featured article is in row 1.
    EXPECT_EQ(rows[0].kind, FeedListModel::Kind::Heading);
    EXPECT_EQ(rows[0].text, QStringLiteral("Featured"));
    EXPECT_EQ(rows[1].article.id, listing.featured.front().id);
}

TEST_F(MainWindowTest, languageMenuChoosesTheFeedLanguage)
{
    auto &w = open();
    auto *menu = w.feedColumn()->languageMenu();
    service().clearLog();
    // Triggers the menu entry itself, so the whole way from the pick to the request, the mark and
    // the stored default is covered.
    for (auto *action : menu->actions()) {
        if (action->data().toString() == QStringLiteral("all"))
            action->trigger();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listingTargets().empty(); }, 10000));
    // Compares the full target, so a leftover topic or cursor in the query would fail too.
    EXPECT_EQ(listingTargets().front(), listingPath + QStringLiteral("?lang=all"));
    EXPECT_EQ(menu->choice(), QStringLiteral("all"));
    EXPECT_EQ(PellarKit::Defaults::standard().string(QStringLiteral("x.articleLanguage")), QStringLiteral("all"));
}

TEST_F(MainWindowTest, anInterfaceLanguageChosenWhileNoWindowIsOpenReachesTheNextOne)
{
    LanguageWatcher watcher(PellarKit::Defaults::standard());
    // Chosen before the window exists, so the window must read the current language while it is
    // built; no later change will tell it.
    watcher.setChoice(QStringLiteral("de"));
    EXPECT_EQ(PellarKit::L10n::language(), PellarKit::AppLanguage::de);

    auto &w = open();
    EXPECT_EQ(w.menuBar()->actions().at(1)->text(), QStringLiteral("Darstellung"));
    EXPECT_EQ(w.feedColumn()->findChild<QLabel *>(QStringLiteral("feedTitle"))->text(), QStringLiteral("Neueste"));

    // Another part of the program writing the choice (the settings) reaches
    // the open window through the watcher.
    auto elsewhere = PellarKit::Defaults::standard();
    // Written through a separate Defaults object, without calling the watcher. The watcher has to
    // notice the change in the store by itself, which takes a moment, hence the wait.
    elsewhere.set(QStringLiteral("app.language"), QStringLiteral("ja"));
    elsewhere.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PellarKit::L10n::language() == PellarKit::AppLanguage::ja; }, 5000));
    EXPECT_EQ(w.menuBar()->actions().at(1)->text(), QStringLiteral("表示"));
    EXPECT_EQ(watcher.choice(), QStringLiteral("ja"));
    // Takes the choice back to the system's language, so that "ja" does not stay behind as the
    // stored choice.
    watcher.setChoice(QStringLiteral("system"));
}

TEST_F(MainWindowTest, aLanguageChosenInTheSettingsReTranslatesEveryOpenWindow)
{
    LanguageWatcher watcher(PellarKit::Defaults::standard());
    auto &w = open();
    SettingsActions actions;
    // Carries the pick from the settings window to the watcher, which sets the interface language.
    // The settings and the main window then both take their new texts from it.
    actions.setLanguageChoice = [&watcher](const QString &choice) { watcher.setChoice(choice); };
    SettingsWindow settings(*model, actions);
    settings.show();

    auto *picker = settings.findChild<QComboBox *>(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    const int german = picker->findData(QStringLiteral("de"));
    ASSERT_GE(german, 0);
    picker->setCurrentIndex(german);
    // Qt sends activated() when a user picks an entry, not when setCurrentIndex() is called, so
    // the test has to send it itself.
    emit picker->activated(german);

    EXPECT_EQ(PellarKit::L10n::language(), PellarKit::AppLanguage::de);
    EXPECT_EQ(w.menuBar()->actions().at(1)->text(), QStringLiteral("Darstellung"));
    EXPECT_EQ(w.feedColumn()->findChild<QLabel *>(QStringLiteral("feedTitle"))->text(), QStringLiteral("Neueste"));
    EXPECT_EQ(settings.windowTitle(), PellarKit::L10n::text("mac.settings.title"));
    // If the key had no German text, the check above could pass with the English title, so the
    // title must also differ from that.
    EXPECT_NE(settings.windowTitle(), QStringLiteral("Settings"));
    watcher.setChoice(QStringLiteral("system"));
}

TEST_F(MainWindowTest, theAccountEntryAsksForSignInAndClosingTheSheetDropsTheRequest)
{
    auto &w = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->started(); }, 10000));
    auto *account = w.sidebar()->accountButton();
    EXPECT_EQ(account->text(), QStringLiteral("Sign in"));
    account->click();
    // The click puts the request into the model at once, while the sheet appears in answer to it
    // and may come later. Rejecting the sheet works the other way round and clears the request in
    // the model.
    ASSERT_TRUE(model->signInRequest().has_value());
    EXPECT_EQ(model->signInRequest()->reason, PellarKit::L("pellarx.me.signin.body"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.signInSheet() != nullptr; }, 2000));
    EXPECT_EQ(w.signInSheet()->width(), 420);
    w.signInSheet()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->signInRequest().has_value(); }, 2000));
}

TEST_F(MainWindowTest, theUpdateNoticeOpensOnlyWebAddresses)
{
    // Pairs a download address with whether a click may pass it on: http and https are opened,
    // while file, javascript and mailto addresses are not.
    struct Case {
        const char *url;
        bool opens;
    };
    for (const auto &c : std::vector<Case>{{"https://pellar.example/download", true},
                                           {"http://pellar.example/x", true},
                                           {"file:///etc/passwd", false},
                                           {"javascript:alert(1)", false},
                                           {"mailto:someone@example.com", false}}) {
        service().clearFaults();
        service().setFault(releaseRecord(QStringLiteral("99.1"), QString::fromLatin1(c.url)));
        // A new model for each case starts without an update, so the wait below cannot be met by
        // the release of the case before.
        AppModel local(environment());
        QTemporaryDir dir;
        FeedController feed(local.reader(), PellarKit::Defaults(dir.filePath(QStringLiteral("feed.ini"))), {});
        std::vector<QUrl> opened;
        // The hook records the address in place of opening it and reports success, so no browser
        // starts during the test.
        SidebarView sidebar(local, feed, {{}, [&](const QUrl &url) {
                                              opened.push_back(url);
                                              return true;
                                          }});
        sidebar.show();
        local.checkForUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return local.update().has_value(); }, 10000)) << c.url;
        // The notice is shown for every address; a refused one only keeps the download button from
        // opening anything.
        ASSERT_TRUE(sidebar.updateNotice()->isVisible());
        EXPECT_TRUE(sidebar.findChild<LineLimitedLabel *>(QStringLiteral("updateText"))
                        ->text()
                        .contains(QStringLiteral("99.1")));
        // Calls click by name through the meta-object, because the widget is found only as a
        // QWidget, which has no such method.
        sidebar.findChild<QWidget *>(QStringLiteral("updateDownload"))
            ->metaObject()
            ->invokeMethod(sidebar.findChild<QWidget *>(QStringLiteral("updateDownload")), "click");
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(MainWindowTest, theUpdateNoticeTakesAtMostTwoLinesWhateverTheVersionSays)
{
    // Makes 5 + 40 + 8 × 15 = 165 characters. The 40 letters in a row offer no space to wrap at,
    // and the whole is too long for two lines at a width of 260.
    const QString version
        = QStringLiteral("99.1-") + QString(u'x').repeated(40) + QStringLiteral(" preview build ").repeated(8);
    service().setFault(releaseRecord(version, QStringLiteral("https://pellar.example/d")));
    AppModel local(environment());
    QTemporaryDir dir;
    FeedController feed(local.reader(), PellarKit::Defaults(dir.filePath(QStringLiteral("feed.ini"))), {});
    SidebarView sidebar(local, feed, {});
    sidebar.resize(260, 600);
    sidebar.show();
    local.checkForUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return local.update().has_value(); }, 10000));
    auto *text = sidebar.findChild<LineLimitedLabel *>(QStringLiteral("updateText"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible() && text->width() > 0; }, 2000));
    const QFontMetrics metrics(text->font());
    // The notice grows to the two lines its text takes at its width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->height() >= metrics.height() + metrics.lineSpacing(); }, 2000))
        << text->height();

    const QStringList lines = text->lines(text->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith(u'…')) << lines.back().toStdString();
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Pellar X 99.1-"))) << lines.front().toStdString();
    EXPECT_LE(text->height(), metrics.height() + metrics.lineSpacing() + 1);

    // A short version in a wider sidebar takes one line, and the notice
    // shrinks to it.
    sidebar.resize(420, 600);
    service().clearFaults();
    service().setFault(releaseRecord(QStringLiteral("99.2"), QStringLiteral("https://pellar.example/d")));
    local.checkForUpdate();
    // The first update still fills the optional, so a test for any value would pass at once; the
    // version tells the two apart.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return local.update() && local.update()->version == QStringLiteral("99.2"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->height() < metrics.height() + metrics.lineSpacing(); }, 2000));
    EXPECT_EQ(text->lines(text->width()), QStringList{QStringLiteral("Pellar X 99.2 is available")});
}

TEST_F(MainWindowTest, choosingAnotherArticleEmptiesTheDetailStack)
{
    auto &w = open();
    const auto &rows = w.feedColumn()->rows()->rows();
    QStringList ids;
    for (const auto &row : rows) {
        if (row.kind == FeedListModel::Kind::Article)
            ids.push_back(row.article.id);
    }
    // The test opens one article and later moves to another, so it needs two different ids.
    ASSERT_GE(ids.size(), 2);
    auto *list = w.feedColumn()->list();
    list->setCurrentIndex(w.feedColumn()->rows()->index(w.feedColumn()->rows()->rowOf(ids[0])));
    EXPECT_EQ(w.feed().selected(), ids[0]);
    EXPECT_EQ(w.detail()->objectName(), QStringLiteral("articlePage"));

    w.push(Route::author(QStringLiteral("user-x"), QStringLiteral("X")));
    w.push(Route::article(ids[1]));
    // The path holds only the pages pushed on top of the chosen article, not that article itself.
    // Two pushes make two entries, back() leaves one, and detail() shows the topmost.
    EXPECT_EQ(w.detailPath().size(), 2u);
    EXPECT_EQ(w.detail()->objectName(), QStringLiteral("articlePage"));
    w.back();
    EXPECT_EQ(w.detailPath(), std::vector<Route>{Route::author(QStringLiteral("user-x"), QStringLiteral("X"))});
    EXPECT_EQ(w.detail()->objectName(), QStringLiteral("authorPage"));

    // The same article again changes nothing; another one starts afresh.
    w.feed().setSelected(ids[0]);
    EXPECT_EQ(w.detailPath().size(), 1u);
    list->setCurrentIndex(w.feedColumn()->rows()->index(w.feedColumn()->rows()->rowOf(ids[1])));
    EXPECT_TRUE(w.detailPath().empty());
    EXPECT_EQ(w.detail()->objectName(), QStringLiteral("articlePage"));
    w.feed().setSelected(std::nullopt);
    EXPECT_NE(w.detail()->objectName(), QStringLiteral("articlePage"));
    // An article and an author with the same id are different routes. If the hash used the id
    // alone, the set would hold one value, not two.
    EXPECT_EQ(QSet<size_t>({qHash(Route::article(QStringLiteral("a"))), qHash(Route::author(QStringLiteral("a"), {}))})
                  .size(),
              2);
}

TEST_F(MainWindowTest, theSizeCommandsReachPagesThatFollowTheReadingSettings)
{
    auto &w = open();
    // SetUp() has removed the stored size, so the steps start from the default of 16: bigger makes
    // 17, and actual size returns to 16. That also leaves the shared settings at their default for
    // later tests.
    QSignalSpy changed(&ReadingSettings::shared(), &ReadingSettings::readingSizeChanged);
    w.commands().bigger()->trigger();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(ReadingSettings::shared().readingSize(), 17);
    w.commands().actualSize()->trigger();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(ReadingSettings::shared().readingSize(), 16);
}
