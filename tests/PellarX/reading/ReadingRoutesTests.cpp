/*
 * Drives a reader window through its feed and checks which view fills the detail pane after each
 * step. One test selects an article, follows its author link, goes back, then follows a related
 * card. Each step depends on the one before, and the back button's visibility tells a view chosen
 * in the feed from a pushed one.
 */
#include <support/ServiceTest.h>

#include <PellarX/app/ReaderApp.h>
#include <PellarX/components/ArticleCard.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/AuthorView.h>
#include <PellarX/reading/RelatedRow.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace PellarX;

namespace {

class ReadingRoutesTest : public PellarTest::ServiceTest { };

} // namespace

TEST_F(ReadingRoutesTest, theSelectedArticleOpensItsViewAndItsLinksPushAuthorAndArticlePages)
{
    ReaderApp reader(environment());
    MainWindow &main = reader.openMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.feed().listing().has_value(); }, 20000));
    main.feed().setSelected(QStringLiteral("art-notes-search-engine"));
    auto *article = qobject_cast<ArticleView *>(main.detail());
    ASSERT_TRUE(article);
    // The author link and related rows are reached through the page, so the article must be shown
    // before either is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return article->state() == ArticleView::State::shown; }, 20000));
    EXPECT_TRUE(article->backButton().isHidden());

    // The author link pushes the author's page, with a way back.
    article->page()->findChild<QPushButton *>(QStringLiteral("article.author"))->click();
    auto *author = qobject_cast<AuthorView *>(main.detail());
    ASSERT_TRUE(author);
    EXPECT_EQ(author->id(), article->article()->authorId);
    EXPECT_EQ(author->title(), article->article()->authorName);
    EXPECT_FALSE(author->backButton().isHidden());

    author->backButton().click();
    // Comparing pointers proves that going back returns to the same view object, not to a fresh
    // one for the same article.
    EXPECT_EQ(main.detail(), article);
    EXPECT_TRUE(article->backButton().isHidden());

    // A related card pushes that article.
    RelatedRow *row = article->page()->relatedRows().constFirst();
    // The id is held in a local because the click changes what the detail pane shows.
    const QString next = row->cards().constFirst()->article().id;
    row->cards().constFirst()->click();
    auto *pushed = qobject_cast<ArticleView *>(main.detail());
    ASSERT_TRUE(pushed);
    EXPECT_NE(pushed, article);
    EXPECT_EQ(pushed->id(), next);
    EXPECT_FALSE(pushed->backButton().isHidden());
}
