#include "support/ReadingTestSupport.h"

#include <PellarX/app/ReaderApp.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/ReadyRenderView.h>
#include <PellarX/reading/RenderedMarkdown.h>

#include <PellarKit/client/Defaults.h>

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>

using namespace PellarX;
using PellarXTest::evaluate;

namespace {

const QString shortArticle = QStringLiteral("art-notes-search-engine");
const QString longArticle = QStringLiteral("art-shell-handbook");

class ReadyRenderViewTest : public PellarXTest::ReadingTest {
protected:
    void TearDown() override { ReadyRenderView::shared().setEnabled(false); }

    static std::size_t readCounts(const QString &id)
    {
        return requestsTo(QStringLiteral("GET"), QStringLiteral("/notes/published/") + id + QStringLiteral("/read"))
            .size();
    }
    static QWebEnginePage *pageOf(Scrivlet::MarkdownRenderView &view) { return view.controller()->webView()->page(); }
    static QString documentText(QWebEnginePage &page)
    {
        return evaluate(page, QStringLiteral("document.getElementById('kyv-content').innerText")).toString();
    }
    static bool waitReady()
    {
        return QTest::qWaitFor([] { return ReadyRenderView::shared().isWaitingViewReady(); }, 30000);
    }
    // What a body said from the moment it was made.
    struct Watched final {
        ArticleView *view = nullptr;
        bool skeletonAtFirst = false;
        bool rendered = false;
        std::vector<double> heights;
    };
    // Chooses the article in the feed and follows its body.
    static void open(MainWindow &main, const QString &id, Watched &watched)
    {
        main.feed().setSelected(id);
        watched.view = qobject_cast<ArticleView *>(main.detail());
        if (!watched.view)
            return;
        QObject::connect(watched.view, &ArticleView::titleChanged, watched.view, [&watched] {
            if (!watched.view->page() || !watched.view->page()->body())
                return;
            RenderedMarkdown &body = watched.view->page()->body()->rendered();
            watched.skeletonAtFirst = body.showsSkeleton();
            QObject::connect(&body, &RenderedMarkdown::contentHeightChanged, watched.view,
                             [&watched](double height) { watched.heights.push_back(height); });
            QObject::connect(&body, &RenderedMarkdown::renderEvent, watched.view,
                             [&watched](const Scrivlet::MarkdownRenderEvent &event) {
                                 if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::rendered)
                                     watched.rendered = true;
                             });
        });
    }
    static bool killRenderProcess(QWebEnginePage &page)
    {
        const qint64 pid = page.renderProcessPid();
        return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
    }
};

} // namespace

// The reader readies a render page while its window is idle; the articles
// chosen one after another all show in it, each with only its own text, its
// own heights and one read count.
TEST_F(ReadyRenderViewTest, articlesChosenOneAfterAnotherShowInOneWarmRenderPage)
{
    ReaderApp reader(environment());
    MainWindow &main = reader.openMainWindow();
    main.resize(1240, 820);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.feed().listing().has_value(); }, 20000));
    ASSERT_TRUE(waitReady());
    QPointer<QWebEnginePage> page = pageOf(*ReadyRenderView::shared().waiting());

    const QString ids[] = {longArticle, shortArticle, longArticle};
    double longHeight = 0;
    for (const QString &id : ids) {
        Watched watched;
        open(main, id, watched);
        ASSERT_TRUE(watched.view) << id.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watched.rendered; }, 60000)) << id.toStdString();
        RenderedMarkdown &body = watched.view->page()->body()->rendered();
        EXPECT_TRUE(body.tookReadyView()) << id.toStdString();
        EXPECT_EQ(pageOf(body.renderView()), page.data());
        // Nothing of the page's earlier document: the skeleton until this
        // text's first height, and only this text's heights.
        EXPECT_TRUE(watched.skeletonAtFirst);
        ASSERT_FALSE(watched.heights.empty());
        // The body follows the page's height, also where the page lays the
        // text out again once the view has taken its place and width.
        const auto measured = [&] {
            return evaluate(*page,
                            QStringLiteral("document.getElementById('kyv-document').getBoundingClientRect().height"))
                .toDouble();
        };
        // A page that already holds the fonts reports its first height at
        // once and may still grow a little as it lays the text out again:
        // the body follows it to where the page comes to rest.
        EXPECT_TRUE(PellarXTest::waitUntilStill(
            measured, [&](double height) { return std::abs(body.contentHeight() - height) <= 1.5; }, 1000, 15000))
            << id.toStdString() << ": " << body.contentHeight() << " against " << measured();
        const QString text = documentText(*page);
        EXPECT_FALSE(text.contains(QStringLiteral("Reading notes"))) << "the warm-up text is gone";
        if (id == longArticle) {
            EXPECT_GT(body.contentHeight(), 20000);
            if (longHeight > 0) {
                EXPECT_NEAR(body.contentHeight(), longHeight, 1.5);
            }
            longHeight = body.contentHeight();
        } else {
            for (const double height : watched.heights)
                EXPECT_LT(height, 20000) << "no height of the long article";
            EXPECT_TRUE(text.contains(QStringLiteral("search"), Qt::CaseInsensitive));
        }
    }
    // Another article chosen while the long one is still being laid out:
    // nothing the page says about the long one reaches the next.
    Watched between;
    open(main, shortArticle, between);
    ASSERT_TRUE(QTest::qWaitFor([&] { return between.rendered; }, 60000));
    Watched leaving;
    open(main, longArticle, leaving);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leaving.heights.size() >= 2; }, 60000));
    Watched next;
    open(main, shortArticle, next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.rendered; }, 60000));
    EXPECT_TRUE(next.skeletonAtFirst);
    EXPECT_TRUE(next.view->page()->body()->rendered().tookReadyView());
    for (const double height : next.heights)
        EXPECT_LT(height, 20000) << "no height of the long article";

    // One read count per opened article view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readCounts(longArticle) == 3 && readCounts(shortArticle) == 3; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(readCounts(longArticle), 3u);
    EXPECT_EQ(readCounts(shortArticle), 3u);

    // Nothing chosen: the page waits, emptied, for the next article.
    main.feed().setSelected(std::nullopt);
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(pageOf(*ReadyRenderView::shared().waiting()), page.data());
    EXPECT_TRUE(documentText(*page).trimmed().isEmpty());
}

// A page whose process died is never handed out, nor one made for other
// reading settings; the next body gets a page of its own and shows.
TEST_F(ReadyRenderViewTest, aDeadOrStalePageIsNotHandedOut)
{
    QTemporaryDir dir;
    ReadingSettings settings(PellarKit::Defaults(dir.filePath(QStringLiteral("reading.ini"))));
    ReadyRenderView &ready = ReadyRenderView::shared();
    ready.setEnabled(true);

    MarkdownBody::prepareReadyView(&settings);
    ASSERT_TRUE(waitReady());
    QPointer<Scrivlet::MarkdownRenderView> dead = ready.waiting();
    ASSERT_TRUE(killRenderProcess(*pageOf(*dead)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dead; }, 20000));
    {
        MarkdownBody body(QStringLiteral("# After a crash\n\nText."), ContentLanguage::en, nullptr, &settings);
        EXPECT_FALSE(body.rendered().tookReadyView());
        body.resize(700, 400);
        body.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !body.rendered().showsSkeleton(); }, 30000));
    }
    // The closed body's view now waits; another font makes it stale.
    ASSERT_TRUE(waitReady());
    QPointer<Scrivlet::MarkdownRenderView> stale = ready.waiting();
    settings.setReadingFont(ReadingFont::clear);
    MarkdownBody body(QStringLiteral("Another font."), ContentLanguage::en, nullptr, &settings);
    EXPECT_FALSE(body.rendered().tookReadyView());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stale; }, 10000));
    EXPECT_EQ(ready.waiting(), nullptr);

    // Off, nothing waits and nothing is kept.
    ready.setEnabled(false);
    MarkdownBody::prepareReadyView(&settings);
    EXPECT_EQ(ready.waiting(), nullptr);
}
