#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"

#include <Scrivlet/render/MarkdownRenderViewController.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

// For every item of every list that holds tasks: its marker, where its
// first line of text starts, and where the item's box starts.
const QString itemsScript = uR"((() => {
  const items = [];
  for (const li of document.querySelectorAll('#kyv-content .contains-task-list > li')) {
    const walker = document.createTreeWalker(li, NodeFilter.SHOW_TEXT, { acceptNode: (n) => /\S/.test(n.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP });
    const text = walker.nextNode();
    const range = document.createRange();
    range.selectNodeContents(text);
    const line = range.getClientRects()[0];
    const box = li.getBoundingClientRect();
    const style = getComputedStyle(li);
    items.push({ task: li.classList.contains('task-list-item'), text: text.data.trim(), marker: style.listStyleType,
      position: style.listStylePosition, lineTop: line.top - box.top, lineHeight: line.height, textLeft: line.left,
      boxLeft: box.left, listLeft: li.parentElement.getBoundingClientRect().left });
  }
  return JSON.stringify(items);
})())"_s;

// Renders the text with the options and gives what the script finds, a JSON
// object.
QJsonObject lookOf(const QString &markdown, const QString &script,
                   Scrivlet::MarkdownRenderOptions options = testOptions())
{
    RenderHarness harness(std::move(options));
    if (!harness.renderAndWait([&] { harness.controller().render(markdown); }))
        return {};
    return QJsonDocument::fromJson(harness.evaluate(script).toString().toUtf8()).object();
}

} // namespace

// A list that holds tasks and plain items, tight or loose, bulleted or
// numbered: the plain items keep their marker beside their first line (not
// on a line of its own above it), inside the list's box, and their text
// starts where the tasks' text starts after the box.
TEST(DocumentLookTests, plainItemsOfAListWithTasksKeepTheirMarkerBesideTheirText)
{
    RenderHarness harness;
    ASSERT_TRUE(harness.renderAndWait([&] {
        harness.controller().render(u"- [x] tight task\n- tight plain\n- [ ] tight open\n\n"
                                    u"Between.\n\n"
                                    u"* [x] loose task\n\n* loose plain\n\n* [ ] loose open\n\n"
                                    u"Between.\n\n"
                                    u"1. [x] numbered task\n2. numbered plain\n"_s);
    }));
    const QJsonArray items = QJsonDocument::fromJson(harness.evaluate(itemsScript).toString().toUtf8()).array();
    ASSERT_EQ(items.size(), 8);
    double taskTextLeft = -1;
    int plain = 0;
    for (const auto &value : items) {
        const QJsonObject item = value.toObject();
        const std::string name = item.value(u"text"_s).toString().toStdString();
        EXPECT_LT(item.value(u"lineTop"_s).toDouble(), item.value(u"lineHeight"_s).toDouble() / 2) << name;
        if (item.value(u"task"_s).toBool()) {
            EXPECT_EQ(item.value(u"marker"_s).toString(), u"none"_s) << name;
            taskTextLeft = item.value(u"textLeft"_s).toDouble();
            continue;
        }
        ++plain;
        EXPECT_NE(item.value(u"marker"_s).toString(), u"none"_s) << name;
        EXPECT_EQ(item.value(u"position"_s).toString(), u"outside"_s) << name;
        // The marker stands in the item's indent, inside the list.
        EXPECT_GE(item.value(u"boxLeft"_s).toDouble() - item.value(u"listLeft"_s).toDouble(), 12.0) << name;
        ASSERT_GE(taskTextLeft, 0) << name;
        EXPECT_NEAR(item.value(u"textLeft"_s).toDouble(), taskTextLeft, 1.0) << name;
    }
    EXPECT_EQ(plain, 3);
}

// A theme that turns the control's own look off gets a box of its own: its
// border and corners, filled with the checked colour when checked, with a
// tick; without those tokens the control keeps the platform's look.
TEST(DocumentLookTests, aThemeMayDrawTheTaskBoxItself)
{
    const QString script = uR"((() => {
  const [open, done] = document.querySelectorAll('#kyv-content .task-list-item-checkbox');
  const look = (box, pseudo) => getComputedStyle(box, pseudo);
  return JSON.stringify({ appearance: look(open).appearance, openBorder: look(open).borderTopWidth + ' ' + look(open).borderTopColor,
    radius: look(open).borderTopLeftRadius, openFill: look(open).backgroundColor, doneFill: look(done).backgroundColor,
    tick: look(done, '::after').content, tickColour: look(done, '::after').borderRightColor, openTick: look(open, '::after').content });
})())"_s;
    const QString markdown = u"- [ ] open\n- [x] done\n"_s;

    auto options = testOptions();
    options.theme = options.theme.metric(u"--md-task-checkbox-appearance"_s, u"none"_s)
                        .metric(u"--md-task-checkbox-border"_s, u"2px solid rgb(10, 20, 30)"_s)
                        .metric(u"--md-task-checkbox-radius"_s, u"4px"_s)
                        .metric(u"--md-task-checkbox-mark"_s, u"\"\""_s)
                        .token(u"--md-task-checkbox-checked-color"_s, u"rgb(200, 0, 0)"_s, u"rgb(200, 0, 0)"_s)
                        .token(u"--md-task-checkbox-mark-color"_s, u"rgb(0, 0, 200)"_s, u"rgb(0, 0, 200)"_s);
    const QJsonObject drawn = lookOf(markdown, script, options);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(drawn.value(u"appearance"_s).toString(), u"none"_s);
    EXPECT_EQ(drawn.value(u"openBorder"_s).toString(), u"2px rgb(10, 20, 30)"_s);
    EXPECT_EQ(drawn.value(u"radius"_s).toString(), u"4px"_s);
    EXPECT_EQ(drawn.value(u"openFill"_s).toString(), u"rgba(0, 0, 0, 0)"_s);
    EXPECT_EQ(drawn.value(u"doneFill"_s).toString(), u"rgb(200, 0, 0)"_s);
    EXPECT_EQ(drawn.value(u"tick"_s).toString(), u"\"\""_s);
    EXPECT_EQ(drawn.value(u"tickColour"_s).toString(), u"rgb(0, 0, 200)"_s);
    EXPECT_EQ(drawn.value(u"openTick"_s).toString(), u"none"_s);

    const QJsonObject native = lookOf(markdown, script);
    ASSERT_FALSE(native.isEmpty());
    EXPECT_EQ(native.value(u"appearance"_s).toString(), u"auto"_s);
    EXPECT_EQ(native.value(u"tick"_s).toString(), u"none"_s);
}

// A theme may take a table's frame and column rules away, set its own row
// and head rules and put the side cells flush with the text; without those
// tokens a table is framed and ruled.
TEST(DocumentLookTests, aThemeMayOpenATableUp)
{
    const QString script = uR"((() => {
  const look = (selector) => getComputedStyle(document.querySelector('#kyv-content ' + selector));
  return JSON.stringify({ frame: look('.md-table').borderTopStyle, column: look('td + td').borderLeftStyle,
    row: look('tbody td').borderBottomWidth, head: look('thead th').borderBottomWidth,
    first: look('td').paddingLeft, last: look('td:last-child').paddingRight, inner: look('td + td').paddingLeft,
    numbers: look('table').fontVariantNumeric, widest: look('td').maxWidth });
})())"_s;
    const QString markdown = u"| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n"_s;

    auto options = testOptions();
    options.theme = options.theme.metric(u"--md-table-frame"_s, u"none"_s)
                        .metric(u"--md-table-column-rule"_s, u"none"_s)
                        .metric(u"--md-table-row-rule"_s, u"3px solid red"_s)
                        .metric(u"--md-table-head-rule"_s, u"5px solid red"_s)
                        .metric(u"--md-table-cell-padding"_s, u"8px 14px"_s)
                        .metric(u"--md-table-edge-inset"_s, u"0"_s)
                        .metric(u"--md-table-numeric"_s, u"oldstyle-nums"_s)
                        .metric(u"--md-table-max-column"_s, u"20em"_s);
    const QJsonObject open = lookOf(markdown, script, options);
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(open.value(u"frame"_s).toString(), u"none"_s);
    EXPECT_EQ(open.value(u"column"_s).toString(), u"none"_s);
    EXPECT_EQ(open.value(u"row"_s).toString(), u"3px"_s);
    EXPECT_EQ(open.value(u"head"_s).toString(), u"5px"_s);
    EXPECT_EQ(open.value(u"first"_s).toString(), u"0px"_s);
    EXPECT_EQ(open.value(u"last"_s).toString(), u"0px"_s);
    EXPECT_EQ(open.value(u"inner"_s).toString(), u"14px"_s);
    EXPECT_EQ(open.value(u"numbers"_s).toString(), u"oldstyle-nums"_s);
    EXPECT_NE(open.value(u"widest"_s).toString(), u"none"_s);

    const QJsonObject framed = lookOf(markdown, script);
    ASSERT_FALSE(framed.isEmpty());
    EXPECT_EQ(framed.value(u"frame"_s).toString(), u"solid"_s);
    EXPECT_EQ(framed.value(u"column"_s).toString(), u"solid"_s);
    EXPECT_EQ(framed.value(u"first"_s).toString(), framed.value(u"inner"_s).toString());
    EXPECT_EQ(framed.value(u"last"_s).toString(), framed.value(u"inner"_s).toString());
    EXPECT_EQ(framed.value(u"numbers"_s).toString(), u"tabular-nums"_s);
    EXPECT_EQ(framed.value(u"widest"_s).toString(), u"none"_s);
}

// A task whose text wraps, tight or loose: the box stands in the item's
// indent, and every line of the text starts where the first one does, right
// of the box.
TEST(DocumentLookTests, wrappedLinesOfATaskStartUnderItsTextNotUnderTheBox)
{
    const QString script = uR"((() => {
  const out = [];
  for (const li of document.querySelectorAll('#kyv-content .task-list-item')) {
    const box = li.querySelector('.task-list-item-checkbox').getBoundingClientRect();
    const walker = document.createTreeWalker(li, NodeFilter.SHOW_TEXT, { acceptNode: (n) => /\S/.test(n.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP });
    const range = document.createRange();
    range.selectNodeContents(walker.nextNode());
    const lines = Array.from(range.getClientRects());
    out.push({ lines: lines.length, first: lines[0].left, last: lines[lines.length - 1].left, boxLeft: box.left,
      boxRight: box.right, itemLeft: li.getBoundingClientRect().left });
  }
  return JSON.stringify({ items: out });
})())"_s;
    const QString words = u"a task whose text is long enough to wrap onto more lines than one "_s.repeated(6);
    const QJsonObject look = lookOf(u"- [ ] "_s + words + u"\n- [x] short\n\nBetween.\n\n* [x] "_s + words
                                        + u"\n\n* [ ] loose\n"_s,
                                    script);
    const QJsonArray items = look.value(u"items"_s).toArray();
    ASSERT_EQ(items.size(), 4);
    for (int i : {0, 2}) {
        const QJsonObject item = items.at(i).toObject();
        ASSERT_GE(item.value(u"lines"_s).toInt(), 2) << i;
        EXPECT_NEAR(item.value(u"last"_s).toDouble(), item.value(u"first"_s).toDouble(), 1.0) << i;
        EXPECT_GE(item.value(u"first"_s).toDouble(), item.value(u"boxRight"_s).toDouble()) << i;
        EXPECT_NEAR(item.value(u"boxLeft"_s).toDouble(), item.value(u"itemLeft"_s).toDouble(), 1.0) << i;
    }
}

// A diagram shows an empty placeholder of the code surface until it is
// drawn, never its source as text: here while its fence is still streaming
// in; then the drawing; a diagram that cannot be drawn shows its source
// under the failure text.
TEST(DocumentLookTests, aDiagramShowsItsPlaceholderNotItsSourceUntilDrawn)
{
    const QString script = uR"((() => {
  const diagram = document.querySelector('#kyv-content .md-diagram');
  if (!diagram) return JSON.stringify({});
  const source = diagram.querySelector('.md-diagram-source');
  return JSON.stringify({ state: diagram.getAttribute('data-kyv-diagram'), height: diagram.getBoundingClientRect().height,
    fill: getComputedStyle(diagram).backgroundColor, source: getComputedStyle(source).visibility,
    images: diagram.querySelectorAll('img.md-diagram-image').length });
})())"_s;
    auto options = testOptions();
    options.markdown.diagrams = true;
    RenderHarness harness(options);
    ASSERT_TRUE(harness.renderAndWait([&] { harness.controller().render(u"Before.\n"_s); }));
    harness.controller().appendChunk(u"\n```mermaid\ngraph TD\n  A[Start] --> B[End]\n"_s, false);
    ASSERT_TRUE(harness.sync());
    const QJsonObject streaming = QJsonDocument::fromJson(harness.evaluate(script).toString().toUtf8()).object();
    EXPECT_EQ(streaming.value(u"state"_s).toString(), u"pending"_s);
    EXPECT_EQ(streaming.value(u"source"_s).toString(), u"hidden"_s);
    EXPECT_GT(streaming.value(u"height"_s).toDouble(), 20.0);
    EXPECT_NE(streaming.value(u"fill"_s).toString(), u"rgba(0, 0, 0, 0)"_s);

    ASSERT_TRUE(harness.renderAndWait([&] { harness.controller().appendChunk(u"```\n"_s, true); }));
    const QJsonObject drawn = QJsonDocument::fromJson(harness.evaluate(script).toString().toUtf8()).object();
    EXPECT_EQ(drawn.value(u"state"_s).toString(), u"done"_s);
    EXPECT_EQ(drawn.value(u"images"_s).toInt(), 1);

    ASSERT_TRUE(harness.renderAndWait(
        [&] { harness.controller().render(u"```mermaid\nthis is no diagram ((\n```\n"_s); }));
    const QJsonObject failed = QJsonDocument::fromJson(harness.evaluate(script).toString().toUtf8()).object();
    EXPECT_EQ(failed.value(u"state"_s).toString(), u"failed"_s);
    EXPECT_EQ(failed.value(u"source"_s).toString(), u"visible"_s);
}
