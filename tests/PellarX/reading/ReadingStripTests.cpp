/*
 * Renders an article view off a fixed article and compares single pixels of the grabbed image with
 * palette colours, once per appearance. Each pass sets the shared appearance and the application
 * palette before building its model and view, then grabs the view unscrolled and scrolled. The
 * expected rule colour is blended onto paper first, because a grabbed pixel holds only the final
 * mix.
 */
#include "support/ModelTestSupport.h"

#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/RenderedMarkdown.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace PellarX;

namespace {

class ReadingStripTest : public PellarXTest::ModelTest {
protected:
    // The appearance override lives in a shared object, so it is cleared here, which also runs
    // when a failed ASSERT leaves the test early.
    void TearDown() override
    {
        DesktopAppearance::shared().setOverride(std::nullopt);
        ModelTest::TearDown();
    }
};

// Source-over blending onto an opaque colour: black at alpha 0.1 over white gives 0.9 in each
// channel. The result is opaque.
QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Allows for rounding in blending and painting: channels of 100 and 102 match, 100 and 103 do not.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

// The row over the article (back, share, more) is paper, and once the page
// is scrolled a hairline along the top of the scroll area marks where the
// text goes under it; at the top of the page there is none. In both
// appearances.
TEST_F(ReadingStripTest, theTextOfAScrolledArticleStartsBelowARuleUnderTheToolbarRow)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        DesktopAppearance::shared().setOverride(appearance);
        QApplication::setPalette(Palette::qtPalette(appearance));
        AppModel model(environment());
        ArticleView view(model, QStringLiteral("art-why-the-sky-is-blue"), {});
        view.resize(900, 420);
        view.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.page() && view.page()->body() && !view.page()->body()->rendered().showsSkeleton(); },
            30000));
        QScrollArea &scroll = *view.scrollArea();
        // The range must exceed the 137 set below, or the scroll bar would clamp that value.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scroll.verticalScrollBar()->maximum() > 200; }, 10000));
        // The viewport's first pixel row in the view's coordinates: paper is expected there before
        // scrolling, the rule after.
        const int top = scroll.viewport()->mapTo(&view, QPoint(0, 0)).y();
        ASSERT_GT(top, 10);
        const QColor paper = resolved(Palette::paper(), appearance);
        const QColor rule = over(resolved(Palette::rule(), appearance), paper);
        const int left = 4;
        const int right = scroll.viewport()->width() - 4;

        QImage unscrolled = view.grab().toImage();
        EXPECT_TRUE(near(unscrolled.pixelColor(left, top), paper)) << "no rule at the top of the page";

        scroll.verticalScrollBar()->setValue(137);
        QTest::qWait(300);
        const QImage scrolled = view.grab().toImage();
        // Samples every third row above the viewport, stopping short of the rule's own row.
        for (int y = 0; y < top; y += 3)
            EXPECT_TRUE(near(scrolled.pixelColor(left, y), paper)) << "the row is paper at " << y;
        EXPECT_TRUE(near(scrolled.pixelColor(left, top), rule)) << scrolled.pixelColor(left, top).name().toStdString();
        EXPECT_TRUE(near(scrolled.pixelColor(right, top), rule));

        // Images are written only when this variable names a folder; the checks above do not
        // depend on it.
        if (const QString folder = qEnvironmentVariable("PELLARX_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString name = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
            scrolled.save(folder + QStringLiteral("/article-strip-") + name + QStringLiteral(".png"));
        }
    }
}

} // namespace
