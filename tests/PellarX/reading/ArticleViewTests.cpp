/*
 * Drives the reading widgets against the test service: article page, author page, report sheet and
 * the button that gets the app. Tests build an AppModel on the shared environment, act on a widget
 * and then wait for its state, the model's toast or the service's request log to change. One-time
 * faults set on the service delay, stall or fail a chosen request, which makes races between a
 * refresh, a next page and a closing sheet repeatable. A few tests without the fixture check pure
 * functions such as merging pages and limiting text.
 */
#include "support/ModelTestSupport.h"
#include "support/ReadingTestSupport.h"

#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/AuthorView.h>
#include <PellarX/reading/GetTheApp.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/NoticeBox.h>
#include <PellarX/reading/PellarColophon.h>
#include <PellarX/reading/RelatedRow.h>
#include <PellarX/reading/RenderedMarkdown.h>
#include <PellarX/reading/ReportSheet.h>

#include <PellarKit/localization/L10n.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <PellarKit/localization/Format.h>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PellarX;
using PellarKit::L;
using PellarTest::await;

namespace {

// signIn() registers this token for readerId, so the service accepts it as that reader.
const QString readerToken = QStringLiteral("token-reader-1");
const QString readerId = QStringLiteral("user-reader-1");
const QString mira = QStringLiteral("user-mira-okafor");
const QString miraName = QStringLiteral("Mira Okafor");
const QString shortArticle = QStringLiteral("art-notes-search-engine");

// Fixture for tests that need the service. Its helpers count requests in the service's log, so
// counts cover the time since the log was last cleared.
class ReadingViewTest : public PellarXTest::ModelTest {
protected:
    void TearDown() override
    {
        // A fault that a test set but did not use up would otherwise still be waiting for a later
        // request.
        service().clearFaults();
        ModelTest::TearDown();
    }
    // One GET on the article's read path is one counted read.
    static std::size_t readCounts(const QString &id)
    {
        return requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published/") + id + QStringLiteral("/read"))
            .size();
    }
    static std::size_t articleLoads(const QString &id)
    {
        std::size_t n = 0;
        // The log lookup by path also returns longer paths, such as the article's read request.
        // Keeping targets that end in the id leaves just the loads of the article itself.
        for (const auto &request : requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published/") + id))
            n += request.target.endsWith(id) ? 1 : 0;
        return n;
    }
    void signIn(AppModel &model)
    {
        // The token has to be known to the service before the model signs in with it.
        service().addToken(readerToken, readerId);
        await(model.signIn(readerToken, QStringLiteral("reader@pellar.example")));
    }
    // An article of Mira's whose page lists more of her articles.
    static QString miraArticle()
    {
        // The token function returns nothing, so the list is asked for signed out and does not
        // touch the model under test. Taking front() relies on the author having at least one
        // article.
        PellarKit::PellarXService reader(std::make_shared<PellarKit::APIClient>(
            environment(), PellarKit::APIClient::cookielessSession(), [] { return std::optional<QString>(); }));
        return await(reader.author(mira, std::nullopt)).items.front().id;
    }
    static bool waitState(const ArticleView &view, ArticleView::State state)
    {
        // Runs the event loop until the state is reached and returns false after 20 seconds, so
        // callers should assert the result before they use the page.
        return QTest::qWaitFor([&] { return view.state() == state; }, 20000);
    }
};

} // namespace

TEST_F(ReadingViewTest, anArticleShowsThePlaceholderThenItsPageAndCountsOneRead)
{
    AppModel model(environment());
    ArticleView view(model, shortArticle, {});
    view.resize(1000, 800);
    view.show();
    EXPECT_EQ(view.state(), ArticleView::State::loading);
    // Sharing and the menu need the loaded article, so both stay off until then.
    EXPECT_FALSE(view.shareButton().isEnabled());
    EXPECT_FALSE(view.moreButton().isEnabled());
    ASSERT_TRUE(waitState(view, ArticleView::State::shown));
    EXPECT_TRUE(view.shareButton().isEnabled());
    // The read is reported by a request of its own, which may reach the log after the page is
    // already shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readCounts(shortArticle) == 1; }, 10000));
    EXPECT_EQ(view.page()->title().text(), view.article()->title);
    // Plain text keeps a title that contains tags from being drawn as markup.
    EXPECT_EQ(view.page()->title().textFormat(), Qt::PlainText);

    // A refresh reloads in place: no placeholder, no second count.
    ArticlePage *page = view.page();
    model.refresh();
    // Two loads: the first one and the refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return articleLoads(shortArticle) == 2; }, 10000));
    // The checks below expect that nothing happens. The pause gives a wrong second read or a
    // placeholder time to appear.
    QTest::qWait(300);
    EXPECT_EQ(view.state(), ArticleView::State::shown);
    // The same pointer means the page widget was kept and updated, not built anew.
    EXPECT_EQ(view.page(), page);
    EXPECT_EQ(readCounts(shortArticle), 1u);

    // A new view of the same article counts again.
    ArticleView again(model, shortArticle, {});
    ASSERT_TRUE(waitState(again, ArticleView::State::shown));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readCounts(shortArticle) == 2; }, 10000));
}

TEST_F(ReadingViewTest, aMissingArticleIsGoneAndAFailureRetries)
{
    AppModel model(environment());
    // This view is not shown on screen: loading starts without a call to show().
    ArticleView missing(model, QStringLiteral("art-no-such-thing"), {});
    ASSERT_TRUE(waitState(missing, ArticleView::State::gone));
    // A missing article offers no retry. isHidden() reads the button's own flag; isVisible() would
    // be false here in any case, because the view is not on screen.
    EXPECT_TRUE(missing.findChild<QPushButton *>(QStringLiteral("stateAction"))->isHidden());

    // One answer with status 500: the first load fails and the retry gets the real article.
    service().setFault(QJsonObject{{"path", QStringLiteral("/v1/apps/pellar/notes/published/") + shortArticle},
                                   {"kind", "status"},
                                   {"status", 500},
                                   {"times", 1}});
    ArticleView failing(model, shortArticle, {});
    ASSERT_TRUE(waitState(failing, ArticleView::State::failed));
    // A load that failed is not a read; the count comes with the retry that succeeds.
    EXPECT_EQ(readCounts(shortArticle), 0u);
    auto *retry = failing.findChild<QPushButton *>(QStringLiteral("stateAction"));
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_TRUE(waitState(failing, ArticleView::State::shown));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readCounts(shortArticle) == 1; }, 10000));
}

// Follows one author through hide and show again, and checks after both steps that page, menu and
// toast agree with the model.
TEST_F(ReadingViewTest, hidingTheAuthorShowsTheNoticeDropsTheirCardsAndTheNoticeShowsThemAgain)
{
    AppModel model(environment());
    signIn(model);
    ArticleView view(model, miraArticle(), {});
    view.resize(1000, 800);
    view.show();
    ASSERT_TRUE(waitState(view, ArticleView::State::shown));
    // Collects the names afresh on each call, because the rows change when the author is hidden.
    const auto related = [&] {
        QStringList names;
        for (RelatedRow *row : view.page()->relatedRows())
            names.append(row->objectName());
        return names;
    };
    ASSERT_TRUE(related().contains(QStringLiteral("article.moreFrom")));
    EXPECT_TRUE(view.page()->noticeHolder().isHidden());
    EXPECT_EQ(view.moreEntries(), (QStringList{L("x.report"), L("x.block"), QString(), L("x.open.web")}));

    // This just puts the question; nothing is hidden until the confirmation's run() is called, as
    // its button would do.
    view.confirmHide();
    ASSERT_TRUE(view.confirmation().confirmation().has_value());
    EXPECT_EQ(view.confirmation().confirmation()->title, L("x.block.confirm.title", {{"name", miraName}}));
    view.confirmation().confirmation()->run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isBlocked(mira); }, 10000));
    // These checks do not wait: once the model reports the author as blocked, the page and the
    // toast must already have followed.
    EXPECT_FALSE(view.page()->noticeHolder().isHidden());
    EXPECT_FALSE(related().contains(QStringLiteral("article.moreFrom")));
    EXPECT_EQ(model.toast()->message, L("x.block.done", {{"name", miraName}}));
    EXPECT_EQ(view.moreEntries(), (QStringList{L("x.report"), L("x.unblock"), QString(), L("x.open.web")}));

    // The notice's own button undoes the hiding without a second confirmation.
    auto *showAgain = view.page()->findChild<NoticeBox *>()->button();
    ASSERT_TRUE(showAgain);
    showAgain->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isBlocked(mira); }, 10000));
    EXPECT_TRUE(view.page()->noticeHolder().isHidden());
    EXPECT_TRUE(related().contains(QStringLiteral("article.moreFrom")));
    EXPECT_EQ(model.toast()->message, L("pellarx.me.blocked.undone", {{"name", miraName}}));
}

// Covers the keyboard and the text limit of the report sheet, from a sheet with no reason chosen
// to the request that is sent.
TEST_F(ReadingViewTest, theReportDetailStopsAtAThousandCharactersAndReturnSends)
{
    AppModel model(environment());
    PellarKit::XArticle article;
    article.id = shortArticle;
    article.title = QStringLiteral("<b>Not bold</b>");
    auto *sheet = new ReportSheet(model, article);
    // The guard turns null if the sheet is deleted, so the wait below can look at it without
    // touching a dead object.
    QPointer<ReportSheet> guard(sheet);
    sheet->show();
    QPlainTextEdit &detail = sheet->detailField();
    detail.setFocus();

    // No reason yet: Return does nothing.
    EXPECT_FALSE(sheet->sendButton().isEnabled());
    QTest::keyClick(&detail, Qt::Key_Return);
    // Gives a report sent by mistake time to reach the log before it is checked to be empty.
    QTest::qWait(200);
    EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/notes/published/")).empty());

    // 1,500 characters of which each is two code points.
    QString pasted;
    for (int i = 0; i < 1500; ++i)
        pasted += QStringLiteral("e\u0301");
    detail.insertPlainText(pasted);
    // size() counts UTF-16 units. The letter and its accent are one character of two units, so the
    // 1,000 characters kept make 2,000. A limit on units would have stopped at 1,000, which is 500
    // letters.
    EXPECT_EQ(detail.toPlainText().size(), 2000);

    detail.clear();
    detail.insertPlainText(QStringLiteral("first line"));
    // Shift with Return breaks the line, where Return alone sends.
    QTest::keyClick(&detail, Qt::Key_Return, Qt::ShiftModifier);
    detail.insertPlainText(QStringLiteral("second line  "));
    EXPECT_EQ(detail.toPlainText(), QStringLiteral("first line\nsecond line  "));

    sheet->findChild<QRadioButton *>(QStringLiteral("reportSheet.reason.spam"))->click();
    ASSERT_TRUE(sheet->sendButton().isEnabled());
    QTest::keyClick(&detail, Qt::Key_Return);
    // The sheet closes itself once the report has gone through, but must not have been deleted by
    // then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard && !guard->isVisible(); }, 10000));
    const auto posts = requestsTo(QStringLiteral("POST"), QStringLiteral("/notes/published/") + shortArticle);
    ASSERT_EQ(posts.size(), 1u);
    const auto body = QJsonDocument::fromJson(posts[0].body).object();
    EXPECT_EQ(body.value(QStringLiteral("reason")).toString(), QStringLiteral("spam"));
    // Spaces at the end are trimmed before sending; the line break inside the text stays.
    EXPECT_EQ(body.value(QStringLiteral("detail")).toString(), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(model.toast()->message, L("x.report.thanks"));
    // The sheet was created without a parent, so the test deletes it.
    delete guard;
}

TEST_F(ReadingViewTest, aReportThatArrivesAfterTheSheetClosedIsStillThanked)
{
    AppModel model(environment());
    // The delay of 800 ms holds the answer back long enough for the sheet to be deleted while its
    // report is on the way.
    service().setFault(QJsonObject{
        {"path", QStringLiteral("/v1/apps/pellar/notes/published/") + shortArticle + QStringLiteral("/reports")},
        {"kind", "delay"},
        {"ms", 800},
        {"times", 1}});
    PellarKit::XArticle article;
    article.id = shortArticle;
    auto *sheet = new ReportSheet(model, article);
    sheet->setReason(PellarKit::XReportReason::scam);
    sheet->send();
    // The sending state begins within send() itself, so the button is off before another press
    // could send the report twice.
    EXPECT_TRUE(sheet->isSending());
    EXPECT_FALSE(sheet->sendButton().isEnabled());
    // From here the answer has no sheet to return to. The thanks must come through the model,
    // which outlives it.
    delete sheet;
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.toast().has_value(); }, 10000));
    EXPECT_EQ(model.toast()->message, L("x.report.thanks"));
}

TEST_F(ReadingViewTest, aFailedReportShowsItsErrorAndKeepsTheSheet)
{
    AppModel model(environment());
    // The fault applies once, so the first send fails and the second gets through.
    service().setFault(QJsonObject{
        {"path", QStringLiteral("/v1/apps/pellar/notes/published/") + shortArticle + QStringLiteral("/reports")},
        {"kind", "status"},
        {"status", 500},
        {"times", 1}});
    PellarKit::XArticle article;
    article.id = shortArticle;
    ReportSheet sheet(model, article);
    sheet.setReason(PellarKit::XReportReason::other);
    sheet.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isSending(); }, 10000));
    ASSERT_TRUE(sheet.error().has_value());
    EXPECT_FALSE(model.toast().has_value());
    // The chosen reason survives the failure, so the reader can send again without filling in the
    // sheet anew.
    EXPECT_EQ(sheet.reason(), PellarKit::XReportReason::other);
    sheet.send();
    // The old error goes as soon as the new attempt starts, not when its answer comes.
    EXPECT_FALSE(sheet.error().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isSending(); }, 10000));
    EXPECT_EQ(model.toast()->message, L("x.report.thanks"));
}

TEST(ReportSheetLimit, countsUserPerceivedCharacters)
{
    QString emoji;
    for (int i = 0; i < 1200; ++i)
        emoji += QStringLiteral("\U0001F44D\U0001F3FD");
    // A thumb with a skin tone is one character made of two code points, each a surrogate pair:
    // four UTF-16 units. Of 1,200 the first 1,000 stay, which is 4,000 units, and no emoji is cut
    // in half.
    EXPECT_EQ(ReportSheet::limited(emoji).size(), 1000 * 4);
    EXPECT_EQ(ReportSheet::limited(QStringLiteral("short")), QStringLiteral("short"));
}

// The limit is one day, 86,400 seconds, between publishing and updating.
TEST(ArticlePageMeta, theUpdateDateShowsFromOneDayOn)
{
    PellarKit::XArticle card;
    card.minutes = 4;
    const std::int64_t published = 1700000000;
    struct Case {
        std::int64_t updated;
        bool shows;
    };
    // 86,399 seconds is still too soon and 86,400 is enough. An update dated before publishing
    // stays out however far back it lies, so the difference keeps its sign. The largest 64-bit
    // value must still count as later.
    for (const Case &c : std::vector<Case>{{published + 86399, false},
                                           {published + 86400, true},
                                           {published, false},
                                           {published - 90000, false},
                                           {std::numeric_limits<std::int64_t>::max(), true}}) {
        const QString meta = ArticlePage::metaLine(card, published, c.updated);
        // Building the expected text with the same formatter keeps the test independent of
        // language and time zone.
        const QString updated = L("x.updated", {{"date", PellarKit::Format::date(c.updated)}});
        EXPECT_EQ(meta.contains(updated), c.shows) << c.updated;
        EXPECT_TRUE(meta.startsWith(L("x.published", {{"date", PellarKit::Format::date(published)}})));
        EXPECT_TRUE(meta.endsWith(L("pellarx.minutes", {{"n", 4}})));
    }
    // An empty name gives a middle dot, so the place for the initial is not blank. Accented
    // letters are capitalised too.
    EXPECT_EQ(ArticlePage::initial(QString()), QStringLiteral("\u00B7"));
    EXPECT_EQ(ArticlePage::initial(QStringLiteral("émile")), QStringLiteral("É"));
}

// Covers paging on the author page and its races with a refresh. The rule throughout is that a
// next page belongs to the list it was asked from and is dropped when that list is replaced.
TEST_F(ReadingViewTest, authorPagesAddOnlyNewArticlesAndDropAPageThatOutlivedARefresh)
{
    AppModel model(environment());
    AuthorView view(model, mira, miraName, {});
    // The name is passed in, so the title is there before anything has loaded.
    EXPECT_EQ(view.title(), miraName);
    EXPECT_EQ(view.moreEntries(), QStringList{L("x.block")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.state() == AuthorView::State::shown; }, 20000));
    ASSERT_EQ(view.page()->items.size(), 10u);
    ASSERT_TRUE(view.page()->hasMore);

    view.loadMore();
    EXPECT_TRUE(view.isLoadingMore());
    view.loadMore(); // at most one at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoadingMore(); }, 10000));
    ASSERT_EQ(view.page()->items.size(), 20u);
    QSet<QString> ids;
    for (const auto &item : view.page()->items)
        ids.insert(item.id);
    // A set drops repeats, so 20 ids prove that the two pages of 10 share no article.
    EXPECT_EQ(ids.size(), 20);
    // One request for the first page and one for the next: the second loadMore() sent nothing.
    EXPECT_EQ(requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/authors/")).size(), 2u);

    // The next page is slow; a refresh replaces the list meanwhile.
    service().setFault(QJsonObject{{"path", QStringLiteral("/v1/apps/pellar/notes/authors/") + mira},
                                   {"kind", "delay"},
                                   {"ms", 1000},
                                   {"times", 1}});
    view.loadMore();
    // Lets the next-page request reach the service and use up the one-time delay. Otherwise the
    // refresh might take the delay instead.
    QTest::qWait(100);
    model.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.page()->items.size() == 10u; }, 10000));
    // Waits past the 1,000 ms delay, so the late page has had its chance to arrive. The list must
    // still hold 10 articles, not 20.
    QTest::qWait(1500);
    EXPECT_EQ(view.page()->items.size(), 10u);
    EXPECT_FALSE(view.isLoadingMore());

    // A next page asked for from the list that a refresh is replacing
    // belongs to that list, also when it comes after the refreshed one.
    view.loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoadingMore(); }, 10000));
    ASSERT_EQ(view.page()->items.size(), 20u);
    // Remembers the order of two clean pages, to compare with the list after the race below.
    QStringList firstTwenty;
    for (const auto &item : view.page()->items)
        firstTwenty.append(item.id);
    const auto authorCalls = [] { return requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/authors/")).size(); };
    const QString authorPath = QStringLiteral("/v1/apps/pellar/notes/authors/") + mira;
    // The refresh is slowed by 300 ms, which leaves a moment to ask for a next page while the old
    // list is still shown.
    service().setFault(QJsonObject{{"path", authorPath}, {"kind", "delay"}, {"ms", 300}, {"times", 1}});
    const std::size_t before = authorCalls();
    model.refresh();
    // The refresh must have reached the service before the next fault is set, so that the delay
    // goes to the refresh and the stall to the next page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return authorCalls() == before + 1; }, 10000));
    // The stalled next page gets no answer for now, so the refreshed list is sure to come first.
    service().setFault(QJsonObject{{"path", authorPath}, {"kind", "stall"}, {"times", 1}});
    view.loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return authorCalls() == before + 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.page()->items.size() == 10u; }, 10000));
    // The stalled request is still open, yet it belongs to the old list. If it kept the loading
    // flag set, the new list could not load more.
    EXPECT_FALSE(view.isLoadingMore()) << "the refreshed list has no next page on its way";
    // Without faults the next page of the refreshed list is answered normally.
    service().clearFaults();
    view.loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoadingMore() && view.page()->items.size() >= 20u; }, 10000));
    QStringList shown;
    for (const auto &item : view.page()->items)
        shown.append(item.id);
    // Same articles in the same order: nothing from the old list's request was mixed in or lost.
    EXPECT_EQ(shown, firstTwenty);
}

TEST(AuthorViewMerge, repeatsAreLeftOutAndTheCursorMovesOn)
{
    // Builds a page whose articles carry nothing but an id, which is what merging compares.
    const auto page = [](QStringList ids, std::optional<QString> cursor, bool more) {
        PellarKit::XAuthorPage p;
        for (const auto &id : ids) {
            PellarKit::XArticle a;
            a.id = id;
            p.items.push_back(a);
        }
        p.nextCursor = cursor;
        p.hasMore = more;
        return p;
    };
    const auto ids = [](const PellarKit::XAuthorPage &p) {
        QStringList list;
        for (const auto &a : p.items)
            list.append(a.id);
        return list;
    };
    // b is in both pages and keeps its first place; c and d are added in the order they came. The
    // cursor is taken from the newer page.
    auto merged = AuthorView::merged(page({"a", "b"}, QStringLiteral("1"), true),
                                     page({"c", "b", "d"}, QStringLiteral("2"), true));
    EXPECT_EQ(ids(merged), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(merged.nextCursor, QStringLiteral("2"));
    // This page brings nothing new, so the list stays at four. Its hasMore of false is still taken
    // over, which ends the paging.
    merged = AuthorView::merged(merged, page({"a", "d"}, std::nullopt, false));
    EXPECT_EQ(ids(merged).size(), 4);
    EXPECT_FALSE(merged.hasMore);
}

// Walks through the three outcomes in turn: no app installed, app installed, and no app with the
// service failing.
TEST_F(ReadingViewTest, getTheAppOpensTheInstalledAppOrTheWebPageOrTheSite)
{
    AppModel model(environment());
    QList<QUrl> opened;
    QStringList launched;
    // The desktop is passed in as three functions: find an app by id, launch its file and open a
    // web address. The test can therefore record what would be opened without starting anything.
    GetTheApp::Desktop desktop{[](const QString &) { return std::optional<QString>(); },
                               [&](const QString &file) {
                                   launched.append(file);
                                   return true;
                               },
                               [&](const QUrl &url) {
                                   opened.append(url);
                                   return true;
                               }};
    await(GetTheApp::run(PellarKit::XPellarEntry::macArticle, model, desktop));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://pellar.example/get?from=mac_article")))
        << opened[0].toString().toStdString();
    auto gets = requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/get-pellar"));
    ASSERT_EQ(gets.size(), 1u);
    // The place the button was pressed is sent along as from.
    EXPECT_TRUE(gets[0].target.endsWith(QStringLiteral("?from=mac_article")));

    opened.clear();
    // The log still holds the request from the first run; clearing it lets the count below start
    // at zero.
    service().clearLog();
    desktop.find = [](const QString &id) { return std::optional<QString>(QStringLiteral("/apps/") + id); };
    await(GetTheApp::run(PellarKit::XPellarEntry::macAbout, model, desktop));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(launched.size(), 1);
    // The service is also told when the app was opened, with opened=true. That request is waited
    // for because run() may finish before it arrives.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/get-pellar")).size() == 1; }, 10000));
    EXPECT_TRUE(requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/get-pellar"))[0].target.endsWith(
        QStringLiteral("?from=mac_about&opened=true")));

    // Offline, and a web address that is not a web page: the site.
    desktop.find = [](const QString &) { return std::optional<QString>(); };
    service().setFault(QJsonObject{{"path", QStringLiteral("/v1/apps/pellar/notes/get-pellar")},
                                   {"kind", "status"},
                                   {"status", 500},
                                   {"times", 1}});
    // With status 500 there is no address from the service, so the site's own address is opened
    // and the button still leads somewhere.
    await(GetTheApp::run(PellarKit::XPellarEntry::macArticle, model, desktop));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://site.example"))) << opened[0].toString().toStdString();
}

// The panel's button is pressed deep in a page: the place stays while the
// application opens and after, though the button is disabled meanwhile.
TEST_F(ReadingViewTest, gettingTheAppKeepsTheReadersPlace)
{
    AppModel model(environment());
    QList<QUrl> opened;
    GetTheApp::Desktop desktop{[](const QString &) { return std::optional<QString>(); },
                               [](const QString &) { return false; },
                               [&opened](const QUrl &url) {
                                   opened.append(url);
                                   return true;
                               }};
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.resize(600, 400);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // The space above puts the button below the 400-pixel window, and the space after it leaves
    // room for the view to jump further down.
    layout->addSpacing(1500);
    auto *panel = new PellarColophon(model, PellarKit::XPellarEntry::macArticle, nullptr, desktop);
    layout->addWidget(panel);
    layout->addSpacing(3000);
    // Qt moves the focus on when a focused button is disabled, and a scroll area follows the
    // focus. This button is the next stop, so without care in the panel the view would jump here.
    layout->addWidget(new QPushButton(QStringLiteral("far below")));
    scroll.setWidget(content);
    scroll.show();
    scroll.activateWindow();
    // A widget has the focus only in an active window, so the last check depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scroll));
    auto *button = panel->findChild<QPushButton *>(QStringLiteral("article.getPellar"));
    scroll.ensureWidgetVisible(button);
    const int place = scroll.verticalScrollBar()->value();
    // At the very top an unchanged position would prove little.
    ASSERT_GT(place, 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(scroll.verticalScrollBar()->value(), place);
    // Both are needed: the page has been opened and the button is enabled again, which is when the
    // focus should return.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty() && button->isEnabled(); }, 10000));
    EXPECT_EQ(scroll.verticalScrollBar()->value(), place);
    EXPECT_TRUE(button->hasFocus()) << "the focus comes back to the button";
}

// Entries are looked up as the id plus .desktop in the applications folder of the data
// directories.
TEST(GetTheAppEntries, desktopEntriesAreFoundByIdAndStartedWithoutFieldCodes)
{
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    const QString file = data.filePath(QStringLiteral("applications/com.example.notes.desktop"));
    QFile entry(file);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The quoted path contains a space, %U is a field code, and a second group has an Exec line of
    // its own. All three matter for the command checked at the end.
    entry.write(
        "[Desktop Entry]\nName=Notes\nExec=\"/opt/notes app/notes\" --new %U\n[Desktop Action x]\nExec=other\n");
    entry.close();
    // The first directory does not exist and is passed over; the search goes on to the next.
    EXPECT_EQ(GetTheApp::findEntry(QStringLiteral("com.example.notes"), {QStringLiteral("/nowhere"), data.path()}),
              file);
    // An id that contains a path gives no entry, and neither does an unknown id.
    EXPECT_EQ(GetTheApp::findEntry(QStringLiteral("../notes"), {data.path()}), std::nullopt);
    EXPECT_EQ(GetTheApp::findEntry(QStringLiteral("com.example.other"), {data.path()}), std::nullopt);
    // The quoted path stays one argument, %U is left out, and the Exec of the action group is
    // ignored.
    EXPECT_EQ(GetTheApp::execCommand(file),
              (QStringList{QStringLiteral("/opt/notes app/notes"), QStringLiteral("--new")}));
}
