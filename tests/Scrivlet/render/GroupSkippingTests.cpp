#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"
#include "support/WaitFor.h"

#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

// A long document lets the engine skip the groups of blocks that are off
// screen. Whatever the page does for that must not show: every block sits
// where it sits in the same document laid out plainly, and the document is
// as tall.
namespace {

// Eleven kinds of block, so that group boundaries (every few dozen blocks)
// fall on each kind: margins that collapse through nested boxes (loose
// lists, nested lists), boxes with borders and padding (tables, code,
// quotes), rules and display mathematics.
QString longDocument(int blocks)
{
    QString text;
    for (int i = 0; i < blocks; ++i) {
        const QString n = QString::number(i);
        // Now and then a diagram, drawn after its group may have been
        // measured.
        if (i % 150 == 75) {
            text += u"```mermaid\ngraph TD\n  A"_s + n + u"[Start] --> B"_s + n + u"[End]\n```\n\n"_s;
            continue;
        }
        switch (i % 11) {
        case 0:
            text += u"## Section "_s + n + u"\n\n"_s;
            break;
        case 1:
            text += u"A paragraph "_s + n + u" with *emphasis*, `code` and a [link](https://example.org/"_s + n
                + u").\n\n"_s;
            break;
        case 2:
            text += u"- item "_s + n + u"\n  - nested "_s + n + u"\n- another item\n\n"_s;
            break;
        case 3:
            text += u"- [x] done "_s + n + u"\n- [ ] open "_s + n + u"\n\n"_s;
            break;
        case 4:
            text += u"> A quote "_s + n + u"\n> on two lines.\n\n"_s;
            break;
        case 5:
            text += u"| a | b |\n|---|--:|\n| cell "_s + n + u" | 1 |\n| more | 2 |\n\n"_s;
            break;
        case 6:
            text += u"```cpp\nint value"_s + n + u" = 1;\nreturn value"_s + n + u";\n```\n\n"_s;
            break;
        case 7:
            text += u"---\n\n"_s;
            break;
        case 8:
            text += u"1. loose "_s + n + u"\n\n2. items\n\n"_s;
            break;
        case 9:
            text += u"$$\nx_{"_s + n + u"} = \\frac{a}{b}\n$$\n\n"_s;
            break;
        default:
            text += u"### Heading "_s + n + u"\n\n"_s;
            break;
        }
    }
    return text + u"The last words of the document.\n"_s;
}

// Where every block of the document is and how tall the document is, as
// the page shows it and as a plain copy of it (nothing skipped) lays out at
// the same width. The document's height is read first, while the skipped
// groups still stand in with their measured sizes.
const auto geometryScript = uR"((() => {
  const frame = document.getElementById('kyv-document');
  const height = frame.getBoundingClientRect().height;
  const plain = frame.cloneNode(true);
  plain.removeAttribute('id');
  plain.querySelector('#kyv-content').removeAttribute('id');
  for (const g of plain.querySelectorAll('.md-sealed')) { g.classList.remove('md-sealed'); g.removeAttribute('style'); }
  for (const e of plain.querySelectorAll('.md-edge-start, .md-edge-end')) e.classList.remove('md-edge-start', 'md-edge-end');
  plain.style.cssText = 'position: absolute; left: 0; top: 0; visibility: hidden; width: ' + frame.getBoundingClientRect().width + 'px';
  document.body.append(plain);
  const places = (root) => {
    const base = root.getBoundingClientRect().top;
    return [...root.querySelectorAll('.md-group > .md-block > *')].map((e) => {
      const r = e.getBoundingClientRect();
      return [r.top - base, r.bottom - base, r.left, r.right];
    });
  };
  const plainHeight = plain.getBoundingClientRect().height;
  const expected = places(plain);
  const shown = places(frame);
  plain.remove();
  // Boxes come in single-precision page coordinates: deep in a long
  // document two readings of one edge may differ by a fraction of a pixel.
  const near = (a, b) => Math.abs(a - b) <= Math.max(0.02, 2 ** (Math.floor(Math.log2(Math.max(Math.abs(a), 1))) - 22));
  const misplaced = [];
  shown.forEach((s, i) => {
    const e = expected[i] || [NaN, NaN];
    if (!s.every((v, k) => near(v, e[k]))) misplaced.push(i + ': ' + s.join('-') + ' instead of ' + e.join('-'));
  });
  return JSON.stringify({
    sealed: frame.querySelectorAll('.md-sealed').length,
    groups: frame.querySelectorAll('.md-group').length,
    blocks: shown.length,
    height, plainHeight,
    misplaced: misplaced.slice(0, 5),
  });
})())"_s;

struct Geometry final {
    int sealed = 0;
    int groups = 0;
    int blocks = 0;
    double height = 0;
    double plainHeight = 0;
    QStringList misplaced;
};

Geometry geometry(const RenderHarness &harness)
{
    const QJsonObject o = QJsonDocument::fromJson(harness.evaluate(geometryScript).toString().toUtf8()).object();
    Geometry g;
    g.sealed = o.value(u"sealed"_s).toInt();
    g.groups = o.value(u"groups"_s).toInt();
    g.blocks = o.value(u"blocks"_s).toInt();
    g.height = o.value(u"height"_s).toDouble();
    g.plainHeight = o.value(u"plainHeight"_s).toDouble();
    for (const auto &line : o.value(u"misplaced"_s).toArray())
        g.misplaced.append(line.toString());
    return g;
}

// Lets the page finish what follows a change (re-measuring, which goes a
// group or so per frame, and sealing again): a few frames in which no group
// waits to be measured again and the reported height no longer moves.
bool settleHeights(RenderHarness &harness)
{
    int still = 0;
    int seen = harness.log().count(Kind::heightChanged);
    return waitFor([&] {
        if (!waitForFrames(harness.page()))
            return false;
        const int now = harness.log().count(Kind::heightChanged);
        const bool measuring = harness.evaluate(u"document.querySelectorAll('.md-stale').length"_s).toInt() > 0;
        still = now == seen && !measuring ? still + 1 : 0;
        seen = now;
        return still >= 3;
    });
}

void expectPlainLayout(const RenderHarness &harness, const char *when)
{
    const Geometry g = geometry(harness);
    EXPECT_GT(g.sealed, 2) << when;
    EXPECT_GT(g.blocks, 100) << when;
    EXPECT_NEAR(g.height, g.plainHeight, 0.02) << when;
    EXPECT_TRUE(g.misplaced.isEmpty()) << when << ": " << g.misplaced.join(u'\n').toStdString();
}

double renderedHeight(RenderHarness &harness)
{
    return harness.log().last(Kind::rendered)->as<MarkdownRenderEvent::Rendered>()->height;
}

} // namespace

TEST(GroupSkippingTests, aLongDocumentLaysOutAsItsPlainCopyWholeStreamedResizedAndAtAnotherTextSize)
{
    MarkdownRenderOptions options = testOptions();
    options.markdown.diagrams = true;
    RenderHarness harness(options);
    MarkdownRenderViewController &controller = harness.controller();
    const QString markdown = longDocument(600);

    ASSERT_TRUE(harness.renderAndWait([&] { controller.render(markdown); }));
    ASSERT_TRUE(settleHeights(harness));
    EXPECT_EQ(harness.evaluate(u"document.querySelectorAll('#kyv-content img.md-diagram-image').length"_s).toInt(), 4);
    expectPlainLayout(harness, "rendered whole");
    EXPECT_EQ(renderedHeight(harness), std::ceil(geometry(harness).plainHeight));

    // Narrower, then wider: every group is measured again.
    controller.resize(560, controller.height());
    ASSERT_TRUE(settleHeights(harness));
    expectPlainLayout(harness, "narrower");
    controller.resize(1100, controller.height());
    ASSERT_TRUE(settleHeights(harness));
    expectPlainLayout(harness, "wider");

    harness.evaluate(u"MarkdownRender.setFontSize('22px'); true"_s);
    ASSERT_TRUE(settleHeights(harness));
    expectPlainLayout(harness, "larger text");

    // The same text streamed in pieces ends as the same layout.
    controller.clear();
    controller.startStreaming();
    for (qsizetype at = 0; at < markdown.size(); at += 4000)
        controller.appendChunk(markdown.mid(at, 4000), false);
    ASSERT_TRUE(harness.renderAndWait([&] { controller.finishStreaming(); }));
    ASSERT_TRUE(settleHeights(harness));
    expectPlainLayout(harness, "streamed");
    EXPECT_EQ(harness.log().count(Kind::error), 0);
}

TEST(GroupSkippingTests, skippedGroupsAreFoundSelectedAndCopiedWithTheRest)
{
    RenderHarness harness;
    ASSERT_TRUE(harness.renderAndWait([&] { harness.controller().render(longDocument(600)); }));
    ASSERT_TRUE(settleHeights(harness));
    ASSERT_GT(geometry(harness).sealed, 2);

    // Find-in-page reaches a block far below the view.
    std::optional<int> matches;
    harness.page().findText(u"Heading 593"_s, {},
                            [&](const QWebEngineFindTextResult &result) { matches = result.numberOfMatches(); });
    ASSERT_TRUE(waitFor([&] { return matches.has_value(); }));
    EXPECT_EQ(*matches, 1);

    // A selection over the whole document holds the text of every group.
    const QString selected = harness
                                 .evaluate(u"(() => { const r = document.createRange();"
                                           u" r.selectNodeContents(document.getElementById('kyv-content'));"
                                           u" const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                                           u" return s.toString(); })()"_s)
                                 .toString();
    for (const QString &text : {u"Section 0"_s, u"A paragraph 298 with emphasis"_s, u"cell 401"_s, u"Heading 593"_s,
                                u"The last words of the document."_s})
        EXPECT_TRUE(selected.contains(text)) << text.toStdString();
}

TEST(GroupSkippingTests, anImageThatLoadsLateInASkippedGroupHasTheGroupMeasuredAgain)
{
    const auto png = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
    };
    const QString markdown = longDocument(300) + u"\n\n![a picture]("_s + png(40, 30) + u")\n\n"_s + longDocument(300);
    RenderHarness harness;
    ASSERT_TRUE(harness.renderAndWait([&] { harness.controller().render(markdown); }));
    ASSERT_TRUE(settleHeights(harness));
    const auto imageScript = u"(() => { const img = document.querySelector('#kyv-content img[alt=\"a picture\"]');"
                             u" return img ? JSON.stringify({ sealed: img.closest('.md-group').classList.contains("
                             u"'md-sealed'), height: img.naturalHeight }) : 'none'; })()"_s;
    const auto image
        = [&] { return QJsonDocument::fromJson(harness.evaluate(imageScript).toString().toUtf8()).object(); };
    ASSERT_TRUE(image().value(u"sealed"_s).toBool());
    const double before = geometry(harness).height;

    // The picture's real size arrives only now, as from a slow server.
    harness.evaluate(u"document.querySelector('#kyv-content img[alt=\"a picture\"]').src = %1; true"_s.arg(
        u"'"_s + png(400, 300) + u"'"_s));
    ASSERT_TRUE(waitFor([&] { return image().value(u"height"_s).toInt() == 300; }));
    ASSERT_TRUE(settleHeights(harness));
    expectPlainLayout(harness, "after the picture loaded");
    const Geometry g = geometry(harness);
    EXPECT_GT(g.height, before + 200);
    EXPECT_EQ(harness.log().last(Kind::heightChanged)->as<MarkdownRenderEvent::HeightChanged>()->height,
              std::ceil(g.plainHeight));
}

// Rendered whole, a long text is read by the page's parsing worker (once it
// has started, which takes a moment after the page is ready); streamed, the
// page reads it itself. The blocks come out the same, diagrams aside, whose
// drawings carry ids of their own.
TEST(GroupSkippingTests, aLongDocumentComesOutTheSameReadByTheWorkerAsReadByThePage)
{
    RenderHarness harness;
    MarkdownRenderViewController &controller = harness.controller();
    const QString markdown = longDocument(4000);
    const auto blocks = [&] {
        return harness
            .evaluate(u"[...document.querySelectorAll('#kyv-content .md-block')]"
                      u".filter((b) => !b.querySelector('.md-diagram')).map((b) => b.outerHTML).join('\\n')"_s)
            .toString();
    };

    ASSERT_TRUE(harness.renderAndWait([&] { controller.render(markdown); }));
    const QString whole = blocks();
    ASSERT_GT(whole.size(), markdown.size());

    controller.clear();
    controller.startStreaming();
    for (qsizetype at = 0; at < markdown.size(); at += 8000)
        controller.appendChunk(markdown.mid(at, 8000), false);
    ASSERT_TRUE(harness.renderAndWait([&] { controller.finishStreaming(); }));
    EXPECT_EQ(blocks(), whole);
    EXPECT_EQ(harness.log().count(Kind::error), 0);
}
