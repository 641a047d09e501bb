// The reader as a reader meets it: the real main window with its real pages,
// signed in on the sample service over loopback.
#include "support/BulkArticles.h"
#include "support/FeedSupport.h"
#include "support/ModelTestSupport.h"

#include <PellarX/app/ReaderApp.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/feed/FeedColumn.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/FeedListModel.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/ArticleView.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/client/TokenStore.h>
#include <PellarKit/localization/L10n.h>

#include <QAction>
#include <QJsonObject>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWebEngineView>

#include <map>
#include <set>

using namespace PellarX;
using PellarTest::await;

namespace {

// signInStored gives the service this token together with the user ID below, so a request that
// carries the token is answered as that user.
const QString readerToken = QStringLiteral("token-reader-1");
const QString readerId = QStringLiteral("user-reader-1");

// Prepares each test's stored state and owns the app under test. A test that needs a session calls
// signInStored before open, because the stored token is picked up while the app starts. Tests that
// leave it out run as a guest.
class ReaderTest : public PellarXTest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        auto defaults = PellarKit::Defaults::standard();
        // Stored preferences outlive the process, so a choice left by an earlier test or run could
        // otherwise change what this one sees.
        for (const char *key : {"x.articleLanguage", "app.language", "readingSize"})
            defaults.remove(QString::fromLatin1(key));
        defaults.sync();
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
    }

    void TearDown() override
    {
        // The app has to go while the base fixture still stands. Left to the destructor, this
        // member would be destroyed after TearDown had already taken the base's set-up apart.
        app.reset();
        ModelTest::TearDown();
    }

    void signInStored()
    {
        // Both halves are needed: the service must know the token and the token store must hold
        // it. With the second alone, the session is refused at start, which is the case
        // aTokenTheServiceForgotOpensOnTheFeedAndSaysTheSessionEnded builds.
        service().addToken(readerToken, readerId);
        PellarKit::TokenStore::write(readerToken, environment());
    }

    // The reader's main window with its first page on screen and its
    // session restored.
    MainWindow &open()
    {
        app = std::make_unique<ReaderApp>(environment());
        auto &window = app->openMainWindow();
        // The listing and the session arrive separately, so both are awaited. ASSERT cannot be
        // used in a function that returns a value. After a timeout the test is marked as failed,
        // yet the window is still returned and the caller goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.feed().listing() && app->model().started(); }, 10000));
        return window;
    }

    // Clicks an article's row as the reader does.
    static void click(MainWindow &window, const QString &articleId)
    {
        // rowOf answers -1 for an article that has no row, so the ID must be one the column lists
        // at this moment.
        const auto *rows = window.feedColumn()->rows();
        PellarXTest::clickRow(*window.feedColumn()->list(), rows->index(rows->rowOf(articleId)));
    }

    void hideOpenArticlesAuthor(bool featured);

    // Every article the service lists for the reader now, page by page.
    std::set<QString> servedFeed(const std::optional<QString> &language) const
    {
        // A set, so an article served both as featured and as an item counts once, and the order
        // of the pages plays no part in comparisons.
        std::set<QString> ids;
        std::optional<QString> cursor;
        // The first request goes out without a cursor, and each later one carries the cursor of
        // the page before. This cursor is the loop's own, apart from the one the window's feed
        // holds.
        do {
            const auto page = await(app->model().reader().listing(language, std::nullopt, cursor));
            // Featured articles have rows in the column as well, so leaving them out here would
            // make the two sets differ.
            for (const auto *list : {&page.items, &page.featured}) {
                for (const auto &article : *list)
                    ids.insert(article.id);
            }
            // The loop ends on a page that reports no more, even if that page still names a
            // cursor.
            cursor = page.hasMore ? page.nextCursor : std::nullopt;
        } while (cursor);
        return ids;
    }

    // Scrolls to the end of the feed; the articles it lists then, none of
    // them by the hidden author.
    std::set<QString> feedToItsEnd(MainWindow &window, const QString &hiddenAuthor) const
    {
        auto *list = window.feedColumn()->list();
        // The limit of 10 pages keeps a feed that never reports its end from looping forever.
        for (int pages = 0; window.feed().listing()->hasMore && pages < 10; ++pages) {
            const auto count = PellarXTest::listedArticles(*window.feedColumn()->rows()).size();
            list->scrollToBottom();
            // Growth alone is not enough to wait for: a last page may add no row, for instance
            // when its articles are by the hidden author. From 20 listed articles, the wait ends
            // at 21 or once hasMore turns false.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return !window.feed().listing()->hasMore
                        || PellarXTest::listedArticles(*window.feedColumn()->rows()).size() > count;
                },
                10000))
                << "page " << pages;
        }
        // The loop can also stop at its page limit, so reaching the end is checked on its own.
        EXPECT_FALSE(window.feed().listing()->hasMore);
        // With nothing left to fetch, the row that offers more must be gone from the bottom of the
        // list.
        EXPECT_NE(window.feedColumn()->rows()->rows().back().kind, FeedListModel::Kind::LoadMore);
        std::set<QString> ids;
        for (const auto &article : PellarXTest::listedArticles(*window.feedColumn()->rows())) {
            EXPECT_NE(article.authorId, hiddenAuthor) << article.id.toStdString();
            ids.insert(article.id);
        }
        return ids;
    }

    // Null until open() is called. Windows and models that tests hold by reference come from this
    // app, so they must not be used after it is reset.
    std::unique_ptr<ReaderApp> app;
};

} // namespace

// Hides the author of the open article from its page, as the reader does,
// and checks that the article stays open and the feed pages on.
void ReaderTest::hideOpenArticlesAuthor(bool featured)
{
    // The extra articles make the feed run over several pages. They are added before open() so
    // that the first page and its cursor already take them into account.
    PellarTest::addBulkArticles(service().baseUrl(), 60);
    signInStored();
    auto &window = open();
    ASSERT_FALSE(window.feed().listing()->featured.empty());
    const auto rows = PellarXTest::listedArticles(*window.feedColumn()->rows());
    ASSERT_GE(rows.size(), 3u);
    // A row after another author's article, which Qt makes current when
    // the rows from the hidden one on go.
    const auto &all = window.feedColumn()->rows()->rows();
    std::optional<PellarKit::XArticle> chosen;
    // Featured rows stand at the top, so that case searches from row 1, the first row with one
    // before it. The other case starts halfway down to get past them: with 24 rows, at row 12. At
    // least 3 rows are known to exist, so the halfway start is never below 1 and i - 1 stays in
    // range.
    for (std::size_t i = featured ? 1 : all.size() / 2; i < all.size() && !chosen; ++i) {
        if (all[i].kind == FeedListModel::Kind::Article && all[i - 1].kind == FeedListModel::Kind::Article
            && all[i].article.authorId != all[i - 1].article.authorId)
            chosen = all[i].article;
    }
    ASSERT_TRUE(chosen);
    // A copy, because hiding the author removes the row it came from. From here on the name open
    // means this article and no longer the fixture's method.
    const auto open = *chosen;
    const auto &listed = window.feed().listing()->featured;
    // The starting row is just an estimate of where featured articles end, so this confirms that
    // the chosen one is of the kind the test asked for.
    ASSERT_EQ(std::find(listed.begin(), listed.end(), open) != listed.end(), featured);
    click(window, open.id);
    ASSERT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    // The pointer turns null if the view is deleted, so the later comparison with window.detail()
    // notices a page that was closed or rebuilt.
    QPointer<ArticleView> view = qobject_cast<ArticleView *>(window.detail());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->state() == ArticleView::State::shown; }, 10000));

    view->confirmHide();
    // confirmHide returns while its question is still open, which lets the test find the box and
    // press the confirm button by object name.
    auto *box = view->confirmation().box();
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton *>(QStringLiteral("confirmationConfirm"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->model().isBlocked(open.authorId); }, 10000));
    // Leaves the event loop time for late effects of the hide, such as a change of selection,
    // before the checks that nothing moved.
    QTest::qWait(100);

    // The article stays open, now with the notice and its Unblock button.
    EXPECT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    ASSERT_EQ(window.detail(), view.data());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Buttons that exist but are hidden do not count, since the reader must be able to see
            // the notice's button.
            for (auto *button : view->findChildren<QPushButton *>()) {
                if (button->isVisible() && button->text() == PellarKit::L("x.unblock"))
                    return true;
            }
            return false;
        },
        5000));
    // The article has lost its row but is still selected, so the selection must not depend on the
    // row being there.
    EXPECT_EQ(window.feedColumn()->rows()->rowOf(open.id), -1);

    // Paging on to the end still works.
    EXPECT_EQ(feedToItsEnd(window, open.authorId), servedFeed(window.feed().listing()->language));
    EXPECT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    EXPECT_EQ(window.detail(), view.data());

    // A click opens any row, the one Qt made current when hers went too.
    const auto current = window.feedColumn()->list()->currentIndex().data(FeedListModel::IdRole).toString();
    ASSERT_FALSE(current.isEmpty());
    click(window, current);
    EXPECT_EQ(window.feed().selected().value_or(QString()).toStdString(), current.toStdString());
}

TEST_F(ReaderTest, hidingTheOpenArticlesAuthorKeepsThatArticleOpen) { hideOpenArticlesAuthor(false); }

// Here the chosen article is also in the listing's featured group, so hiding its author has to
// clear it from there too.
TEST_F(ReaderTest, hidingTheOpenFeaturedArticlesAuthorKeepsThatArticleOpen) { hideOpenArticlesAuthor(true); }

// Opens an article from beyond the first page and pushes its author's page on top. The refresh
// then cuts the listing back to at most 20 items, and neither the selection nor the pushed page
// may go with the rows that drop out.
TEST_F(ReaderTest, aRefreshAfterFurtherPagesKeepsTheOpenArticleAndItsPages)
{
    PellarTest::addBulkArticles(service().baseUrl(), 60);
    auto &window = open();
    window.feedColumn()->list()->scrollToBottom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feed().listing()->items.size() > 20; }, 10000));
    const auto open = PellarXTest::listedArticles(*window.feedColumn()->rows()).back();
    click(window, open.id);
    ASSERT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    window.push(Route::author(open.authorId, open.authorName));
    QPointer<QWidget> page = window.detail();

    app->model().refresh();
    // More than 20 items were loaded before, so falling to 20 or fewer shows that the refreshed
    // first page has replaced them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feed().listing()->items.size() <= 20; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    // The path counts pages pushed on top of the article, not the article itself, so one push
    // gives a size of 1.
    EXPECT_EQ(window.detailPath().size(), 1u);
    EXPECT_EQ(window.detail(), page.data());
}

// Sets up a race: a further page is requested, the author is hidden while that request is under
// way, and the late answer is then merged.
TEST_F(ReaderTest, aPageAskedForBeforeAHideIsMergedWithoutTheHiddenAuthor)
{
    PellarTest::addBulkArticles(service().baseUrl(), 60);
    signInStored();
    auto &window = open();
    const auto hidden = PellarXTest::listedArticles(*window.feedColumn()->rows()).front();
    // Holds one answer back for 1.5 seconds. The delay applies once, so it is set after open();
    // set earlier, the first page could use it up.
    service().setFault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1/apps/pellar/notes/published")},
                                   {QStringLiteral("kind"), QStringLiteral("delay")},
                                   {QStringLiteral("ms"), 1500},
                                   {QStringLiteral("times"), 1}});
    const auto before = window.feed().listing()->items.size();
    window.feedColumn()->list()->scrollToBottom();
    // The hide must not begin until the page request is running, or the two would simply happen
    // one after the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feed().loadingMore(); }, 5000));
    await(app->model().block(hidden.authorId, hidden.authorName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feed().listing()->items.size() > before; }, 10000));
    EXPECT_EQ(feedToItsEnd(window, hidden.authorId), servedFeed(window.feed().listing()->language));
}

// Just the token store gets this token, so the service does not recognise it. The feed must load
// all the same, with the token dropped from the store and a message shown.
TEST_F(ReaderTest, aTokenTheServiceForgotOpensOnTheFeedAndSaysTheSessionEnded)
{
    PellarKit::TokenStore::write(QStringLiteral("token-the-service-forgot"), environment());
    auto &window = open();
    EXPECT_EQ(window.feedColumn()->shownState(), QStringLiteral("list"));
    EXPECT_FALSE(window.feed().failure());
    EXPECT_FALSE(app->model().isSignedIn());
    EXPECT_FALSE(PellarKit::TokenStore::read(environment()).has_value());
    ASSERT_TRUE(app->model().toast().has_value());
    EXPECT_EQ(app->model().toast()->message, PellarKit::L("error.session"));
    // The update check went on without the token too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->model().update().has_value(); }, 10000));
}

// Qt treats a key bound to two enabled shortcuts in the same context as ambiguous and triggers
// neither command. The test therefore gathers the bindings by key and expects one name under each.
TEST_F(ReaderTest, everyShortcutOfTheWindowAndItsWebViewsIsOneKeyForOneCommandAndBackWorks)
{
    auto &window = open();
    const auto first = PellarXTest::listedArticles(*window.feedColumn()->rows()).front();
    click(window, first.id);
    QPointer<ArticleView> view = qobject_cast<ArticleView *>(window.detail());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view && view->state() == ArticleView::State::shown; }, 10000));
    // Web views bring actions of their own, so an article has to be open for those to be among the
    // ones collected.
    ASSERT_FALSE(window.findChildren<QWebEngineView *>().isEmpty());

    std::map<QString, QStringList> commands;
    for (auto *action : window.findChildren<QAction *>()) {
        for (const auto &key : action->shortcuts())
            commands[key.toString(QKeySequence::PortableText)].push_back(action->objectName() + u':' + action->text());
    }
    for (auto *shortcut : window.findChildren<QShortcut *>()) {
        // Actions and shortcuts share one map, so a key used by an action and again by a QShortcut
        // shows up as two names.
        for (const auto &key : shortcut->keys())
            commands[key.toString(QKeySequence::PortableText)].push_back(shortcut->objectName());
    }
    // Keeps the loop below from passing on an empty map.
    ASSERT_TRUE(commands.contains(QStringLiteral("Alt+Left")));
    for (const auto &[key, names] : commands)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(QStringLiteral(", ")).toStdString();

    // Back, from the keyboard, leaves the pushed page.
    window.push(Route::author(first.authorId, first.authorName));
    window.activateWindow();
    // Qt matches shortcuts in the active window, so the key press would be lost if it came before
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.detailPath().empty(); }, 2000));
}

TEST_F(ReaderTest, theWindowIsTitledAfterTheOpenPage)
{
    auto &window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellar X"));
    const auto first = PellarXTest::listedArticles(*window.feedColumn()->rows()).front();
    click(window, first.id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == first.title; }, 10000))
        << window.windowTitle().toStdString();

    window.push(Route::author(first.authorId, first.authorName));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == first.authorName; }, 10000))
        << window.windowTitle().toStdString();
    window.back();
    // No wait here: the article page was kept under the author's page, so its title must be back
    // as soon as back() returns.
    EXPECT_EQ(window.windowTitle(), first.title);

    // Clearing the selection closes the article, and the title falls back to the app's name.
    window.feed().setSelected(std::nullopt);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellar X"));
}

TEST_F(ReaderTest, anAuthorShownAgainIsBackInTheFeedAndItsTopicsAndTheOpenArticleStays)
{
    signInStored();
    auto &window = open();
    // A copy of the whole listing, since the refresh replaces the one the feed holds. The last
    // checks compare against it.
    const auto before = *window.feed().listing();
    const auto rows = PellarXTest::listedArticles(*window.feedColumn()->rows());
    const auto hidden = rows.front();
    // The article to keep open needs a different author, or hiding would affect it as well.
    const auto open = *std::find_if(rows.begin(), rows.end(),
                                    [&](const PellarKit::XArticle &a) { return a.authorId != hidden.authorId; });
    await(app->model().block(hidden.authorId, hidden.authorName));
    // A refresh brings the listing the service filters for the reader.
    app->model().refresh();
    // Unblocking starts from the filtered listing, so the test first waits until that has taken
    // the place of the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feed().listing()->items != before.items; }, 10000));
    click(window, open.id);
    QPointer<QWidget> page = window.detail();

    await(app->model().unblock(hidden.authorId, hidden.authorName, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.feedColumn()->rows()->rowOf(hidden.id) >= 0; }, 10000));
    // Equality with the copy means that the author's articles are back and the others are
    // unchanged, not just that one row has returned.
    EXPECT_EQ(window.feed().listing()->items, before.items);
    EXPECT_EQ(window.feed().listing()->topics, before.topics);
    EXPECT_EQ(window.feed().selected().value_or(QString()).toStdString(), open.id.toStdString());
    EXPECT_EQ(window.detail(), page.data());
}

TEST_F(ReaderTest, theFeedPagesToItsEndAfterAnAuthorOfMostOfItIsHidden)
{
    signInStored();
    auto &window = open();
    const QString mira = QStringLiteral("user-mira-okafor");
    const auto shown = PellarXTest::listedArticles(*window.feedColumn()->rows());
    // These two checks keep the test meaningful: without a further page the held cursor would go
    // unused, and without the author on the first page hiding would change nothing there.
    ASSERT_TRUE(window.feed().listing()->hasMore);
    ASSERT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto &a) { return a.authorId == mira; }));
    // No refresh follows, on purpose, so paging carries on from the cursor handed out before the
    // hide.
    await(app->model().block(mira, QStringLiteral("Mira Okafor")));
    // The cursor the feed holds counted her articles, which the service now
    // leaves out.
    EXPECT_EQ(feedToItsEnd(window, mira), servedFeed(window.feed().listing()->language));
}
