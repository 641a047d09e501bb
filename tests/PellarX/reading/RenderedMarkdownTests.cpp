#include "support/ReadingTestSupport.h"

#include <PellarX/components/ReadingColumn.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/RenderedMarkdown.h>

#include <PellarKit/client/Defaults.h>

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace PellarX;
using PellarXTest::evaluate;

namespace {

// A page as the article view builds one: text above and below the body in
// one scrolling column.
struct Page final {
    explicit Page(const QString &markdown, ReadingSettings &settings)
    {
        area.resize(900, 700);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *above = new QLabel(QStringLiteral("Above the body"));
        above->setFixedHeight(300);
        layout->addWidget(above);
        body = new MarkdownBody(markdown, ContentLanguage::en, column, &settings);
        layout->addWidget(body);
        below = new QLabel(QStringLiteral("Below the body"));
        below->setFixedHeight(400);
        layout->addWidget(below);
        area.setWidgetResizable(true);
        // As on the article page: a reading column places the content by hand.
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(new ReadingColumn(720, column));
        area.setWidget(holder);
        area.show();
    }
    QScrollBar &bar() const { return *area.verticalScrollBar(); }
    QWebEnginePage &webPage() const { return *body->rendered().renderView().controller()->webView()->page(); }
    bool waitForHeight(int ms = 60000) const
    {
        return QTest::qWaitFor([this] { return !body->rendered().showsSkeleton(); }, ms);
    }
    // Until the height has not moved for a second: a long document may be
    // laid out in steps.
    bool waitForFinalHeight(double atLeast) const
    {
        return PellarXTest::waitUntilStill([this] { return body->rendered().contentHeight(); },
                                           [atLeast](double height) { return height >= atLeast; }, 1000, 60000);
    }
    // The page's own scroll offset.
    int pageScroll() const { return evaluate(webPage(), QStringLiteral("Math.round(window.scrollY)")).toInt(); }
    // Settles the tile after the outer page moved.
    bool settled() const
    {
        RenderedMarkdown &rendered = body->rendered();
        return QTest::qWaitFor(
            [&] {
                const QRect tile = rendered.tileGeometry();
                const int top = -rendered.mapTo(area.viewport(), QPoint(0, 0)).y();
                const int visibleTop = std::clamp(top, 0, rendered.height());
                const int visibleBottom = std::clamp(top + area.viewport()->height(), 0, rendered.height());
                return tile.top() <= visibleTop && tile.bottom() + 2 >= visibleBottom
                    && qRound(webPage().scrollPosition().y()) == tile.top();
            },
            10000);
    }

    QScrollArea area;
    MarkdownBody *body = nullptr;
    QLabel *below = nullptr;
};

struct Settings final {
    Settings()
        : settings(PellarKit::Defaults(dir.filePath(QStringLiteral("reading.ini"))))
    {
    }
    QTemporaryDir dir;
    ReadingSettings settings;
};

} // namespace

TEST(RenderedMarkdown, heightFollowsReportsMoreThanHalfAPixelAway)
{
    struct Case {
        double stored, reported, expected;
    };
    for (const Case &c : std::vector<Case>{{300.0, 300.3, 300.0},
                                           {300.0, 300.6, 300.6},
                                           {300.0, 299.5, 300.0},
                                           {0, 0.4, 0},
                                           {0, 0, 0},
                                           {12, -5, 12},
                                           {12, std::numeric_limits<double>::quiet_NaN(), 12}})
        EXPECT_EQ(RenderedMarkdown::followedHeight(c.stored, c.reported), c.expected) << c.stored << " " << c.reported;
}

TEST(RenderedMarkdown, tileCentresTheVisiblePartInsideTheDocument)
{
    struct Case {
        int visibleTop, visibleBottom, height, tile, expected;
    };
    for (const Case &c : std::vector<Case>{{0, 700, 100000, 2100, 0},
                                           {5000, 5700, 100000, 2100, 4300},
                                           {99300, 100000, 100000, 2100, 97900},
                                           {0, 500, 500, 500, 0}})
        EXPECT_EQ(RenderedMarkdown::tileTopFor(c.visibleTop, c.visibleBottom, c.height, c.tile), c.expected)
            << c.visibleTop;
}

TEST(MarkdownBody, identityAndOptionsFollowTheReadingSettings)
{
    Settings s;
    EXPECT_EQ(MarkdownBody::identity(ReadingFont::classic, 16, ContentLanguage::en), QStringLiteral("classic-16.0-en"));
    EXPECT_EQ(MarkdownBody::identity(ReadingFont::clear, 17.5, ContentLanguage::zhHant),
              QStringLiteral("clear-17.5-zh-Hant"));

    const auto options = MarkdownBody::options(ReadingFont::classic, 16, ContentLanguage::ja, Appearance::light);
    EXPECT_EQ(options.baseFontSize, 16);
    EXPECT_EQ(options.contentLanguage, QStringLiteral("ja"));
    EXPECT_FALSE(options.markdown.allowRawHTML);
    EXPECT_FALSE(options.markdown.linkify);
    EXPECT_TRUE(options.markdown.typographer);
    EXPECT_FALSE(options.isScrollEnabled);
    EXPECT_EQ(options.contentPadding, QMarginsF(0, 0, 0, 8));
    EXPECT_EQ(options.heightChangeDebounceInterval, 0.08);

    s.settings.setReadingSize(22);
    const auto legal = MarkdownBody::documentOptions(ContentLanguage::en, Appearance::dark);
    EXPECT_EQ(legal.baseFontSize, 15);
    EXPECT_TRUE(legal.fonts.isEmpty());
    EXPECT_FALSE(legal.markdown.linkify);
    EXPECT_EQ(legal.colorScheme, Scrivlet::MarkdownRenderOptions::ColorScheme::dark);
}

class RenderedMarkdownPage : public PellarXTest::ReadingTest { };

TEST_F(RenderedMarkdownPage, skeletonUntilTheFirstHeightThenANewPageForANewFont)
{
    Settings s;
    Page page(QStringLiteral("# Heading\n\nA short paragraph."), s.settings);
    QPointer<RenderedMarkdown> first = &page.body->rendered();
    QPointer<QWebEnginePage> firstPage = &page.webPage();
    EXPECT_TRUE(first->showsSkeleton());
    EXPECT_EQ(first->tileGeometry().height(), 1);
    ASSERT_TRUE(page.waitForHeight());
    EXPECT_NEAR(first->height(), first->contentHeight(), 1);
    EXPECT_EQ(page.body->identity(), QStringLiteral("classic-16.0-en"));

    s.settings.setReadingFont(ReadingFont::clear);
    EXPECT_EQ(page.body->identity(), QStringLiteral("clear-16.0-en"));
    // The old widget is gone (a new one may take its address) and the new
    // one has a page of its own.
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(&page.webPage(), firstPage.data());
    EXPECT_TRUE(page.body->rendered().showsSkeleton());
    ASSERT_TRUE(page.waitForHeight());
}

// The reading themes' paragraph and list-item gaps are vertical: body text
// starts at the column's edge with the headings and code in both typefaces;
// a task's box stands apart from its text.
TEST_F(RenderedMarkdownPage, paragraphsLineUpWithHeadingsAndCode)
{
    for (const ReadingFont font : {ReadingFont::classic, ReadingFont::clear}) {
        Settings s;
        s.settings.setReadingFont(font);
        Page page(QStringLiteral("## Heading\n\nA paragraph.\n\n```\ncode\n```\n\n- an item\n\n- [ ] a task\n\nLast."),
                  s.settings);
        ASSERT_TRUE(page.waitForHeight());
        const QString lefts = evaluate(page.webPage(), QStringLiteral(R"((function () {
  var left = function (selector) { return Math.round(document.querySelector(selector).getBoundingClientRect().left); };
  var item = document.querySelector('li');
  var list = item.parentElement;
  var task = document.querySelector('.task-list-item');
  var box = task.querySelector('input');
  var text = document.createRange();
  text.selectNodeContents(box.nextSibling);
  var gap = Math.round(text.getBoundingClientRect().left - box.getBoundingClientRect().right);
  return [left('h2'), left('p'), left('pre'), item.getBoundingClientRect().right === list.getBoundingClientRect().right, gap].join(' ');
})())"))
                                  .toString();
        std::vector<std::string> parts;
        for (const QString &part : lefts.split(QLatin1Char(' ')))
            parts.push_back(part.toStdString());
        ASSERT_EQ(parts.size(), 5) << lefts.toStdString();
        EXPECT_EQ(parts[0], parts[1]) << lefts.toStdString();
        // A code block's outline may sit a pixel inside.
        EXPECT_LE(std::abs(std::stoi(parts[0]) - std::stoi(parts[2])), 1) << lefts.toStdString();
        EXPECT_EQ(parts[3], "true") << lefts.toStdString();
        // A task's box keeps the theme's room from its text.
        EXPECT_GE(std::stoi(parts[4]), 6) << lefts.toStdString();
    }
}

TEST_F(RenderedMarkdownPage, aTallArticleScrollsToItsEndWithTheWebViewKeptSmall)
{
    Settings s;
    const auto detail = article(QStringLiteral("art-shell-handbook"));
    Page page(detail.readableContent(), s.settings);
    // Far taller than any web view can paint, and the web view is not.
    ASSERT_TRUE(page.waitForFinalHeight(50000));
    RenderedMarkdown &rendered = page.body->rendered();
    // The outer page has taken the body's height.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.bar().maximum() > rendered.height(); }, 10000))
        << page.bar().maximum() << " " << rendered.height();
    ASSERT_TRUE(page.settled());
    EXPECT_LE(rendered.tileGeometry().height(), 3 * page.area.viewport()->height());

    // Scroll in steps from the top to the bottom, as a wheel does; the tile
    // always covers what is visible and the page inside is where the tile is.
    for (int value = 0; value < page.bar().maximum(); value += 5000) {
        page.bar().setValue(value);
        ASSERT_TRUE(page.settled()) << value;
    }
    page.bar().setValue(page.bar().maximum());
    ASSERT_TRUE(page.settled())
        << rendered.tileGeometry().top() << " " << rendered.tileGeometry().height() << " " << rendered.height() << " "
        << page.webPage().scrollPosition().y() << " "
        << evaluate(page.webPage(), QStringLiteral("document.documentElement.scrollHeight")).toInt();
    EXPECT_EQ(page.pageScroll(), rendered.tileTop());
    // The end of the document is on screen, with what follows the body.
    EXPECT_GE(rendered.tileGeometry().bottom() + 2, rendered.height());
    const int belowTop = page.below->mapTo(page.area.viewport(), QPoint(0, 0)).y();
    EXPECT_LT(belowTop, page.area.viewport()->height());
    // The page's last text is inside the tile's bottom. Block wrappers may
    // have no box of their own: the last element that has one counts.
    const int lastBottom = evaluate(page.webPage(), QStringLiteral(R"((function () {
  var all = document.querySelector('.markdown-body').querySelectorAll('*');
  for (var i = all.length - 1; i >= 0; --i) {
    var box = all[i].getBoundingClientRect();
    if (box.height > 0) return Math.round(box.bottom);
  }
  return 0;
})())"))
                               .toInt();
    EXPECT_GT(lastBottom, 0);
    EXPECT_LE(lastBottom, rendered.tileGeometry().height());

    // A scroll that starts in the page (keys, an anchor link) moves the outer
    // page along.
    page.bar().setValue(20000);
    ASSERT_TRUE(page.settled());
    const int before = page.bar().value();
    evaluate(page.webPage(), QStringLiteral("window.scrollBy(0, 120); 1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.bar().value() == before + 120; }, 10000)) << page.bar().value();
    ASSERT_TRUE(page.settled());
}

// Deep in a long article, a switch of the appearance (and back), of the
// text size or of the font lays the text out on a new page, with the block
// that was at the top of the view at the top again.
TEST_F(RenderedMarkdownPage, aNewThemeSizeOrFontKeepsTheBlockAtTheTopOfTheView)
{
    Settings s;
    Page page(article(QStringLiteral("art-shell-handbook")).readableContent(), s.settings);
    ASSERT_TRUE(page.waitForFinalHeight(50000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.bar().maximum() > page.body->rendered().height(); }, 10000));
    page.bar().setValue(300 + page.body->rendered().height() * 6 / 10);
    ASSERT_TRUE(page.settled());
    // The answer has a home of its own: one that comes after the wait
    // writes nowhere it should not.
    const auto placeNow = [&page] {
        auto answer = std::make_shared<std::optional<std::optional<RenderedMarkdown::Place>>>();
        page.body->rendered().readPlace([answer](std::optional<RenderedMarkdown::Place> found) { *answer = found; });
        (void)QTest::qWaitFor([&] { return answer->has_value(); }, 10000);
        return answer->value_or(std::nullopt);
    };
    const auto before = placeNow();
    ASSERT_TRUE(before);
    ASSERT_GT(before->block, 100);

    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"dark", [] { DesktopAppearance::shared().setOverride(Appearance::dark); }},
        {"light again", [] { DesktopAppearance::shared().setOverride(Appearance::light); }},
        {"larger text", [&s] { s.settings.setReadingSize(19); }},
        {"the other font", [&s] { s.settings.setReadingFont(ReadingFont::clear); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        QPointer<RenderedMarkdown> old = &page.body->rendered();
        change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !old && !page.body->rendered().showsSkeleton(); }, 60000));
        std::optional<RenderedMarkdown::Place> after;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                after = placeNow();
                return after && after->block == before->block && std::abs(after->fraction - before->fraction) < 0.2;
            },
            30000))
            << "block " << before->block << " at " << before->fraction << ", now "
            << (after ? after->block : -1) << " at " << (after ? after->fraction : -1);
    }
    DesktopAppearance::shared().setOverride(std::nullopt);
}

TEST_F(RenderedMarkdownPage, deepInATallBodyLinksOpenAndTextSelects)
{
    Settings s;
    QString markdown;
    for (int i = 0; i < 1500; ++i)
        markdown += QStringLiteral("Paragraph %1 says a few plain words about nothing much at all.\n\n").arg(i);
    markdown += QStringLiteral("Selectable closing words here.\n\nThe [last link](https://example.org/end) of it.\n");
    Page page(markdown, s.settings);
    ASSERT_TRUE(page.waitForFinalHeight(30000));
    RenderedMarkdown &rendered = page.body->rendered();
    QList<QUrl> opened;
    rendered.renderView().controller()->setLinkOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.bar().maximum() > rendered.height(); }, 10000));
    page.bar().setValue(page.bar().maximum());
    ASSERT_TRUE(page.settled());
    QTest::qWait(300);

    // Where an element is in the tile, which is where the page shows it.
    const auto centre = [&](const QString &element) {
        return evaluate(page.webPage(),
                        QStringLiteral("(function () { var b = (%1).getBoundingClientRect();"
                                       " return [b.left + b.width / 2, b.top + b.height / 2,"
                                       " b.left + 2]; })()")
                            .arg(element))
            .toList();
    };
    QWidget *target = rendered.renderView().controller()->webView()->focusProxy();
    ASSERT_TRUE(target);
    const QVariantList link = centre(QStringLiteral("document.querySelector('a[href]')"));
    ASSERT_EQ(link.size(), 3);
    const QPoint linkPoint(link[0].toInt(), link[1].toInt());
    // The point is on screen: inside the scroll area's visible part.
    const QPoint onScreen = target->mapTo(page.area.viewport(), linkPoint);
    ASSERT_TRUE(page.area.viewport()->rect().contains(onScreen)) << onScreen.y();
    QTest::mouseClick(target, Qt::LeftButton, {}, linkPoint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened.constFirst(), QUrl(QStringLiteral("https://example.org/end")));

    // A drag across the second-to-last paragraph selects its text.
    const QVariantList words
        = centre(QStringLiteral("Array.from(document.querySelectorAll('.markdown-body p')).slice(-2)[0]"));
    ASSERT_EQ(words.size(), 3);
    const QPoint from(words[2].toInt(), words[1].toInt());
    const QPoint to(from.x() + 200, from.y());
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(page.webPage(), QStringLiteral("String(window.getSelection())"))
                .toString()
                .startsWith(QStringLiteral("Selectable"));
        },
        5000))
        << evaluate(page.webPage(), QStringLiteral("String(window.getSelection())")).toString().toStdString();

    // Page keys typed in the page move the whole page by what is visible.
    QTest::keyClick(target, Qt::Key_Home);
    EXPECT_EQ(page.bar().value(), 0);
    QTest::keyClick(target, Qt::Key_PageDown);
    EXPECT_EQ(page.bar().value(), page.bar().pageStep());
    QTest::keyClick(target, Qt::Key_End);
    EXPECT_EQ(page.bar().value(), page.bar().maximum());
}
