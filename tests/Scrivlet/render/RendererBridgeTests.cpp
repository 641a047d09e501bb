/*
 * Runs the controller against a live page and checks the traffic in both directions: commands and
 * configuration going in, and messages, clicks, navigations and load failures coming out as
 * events. A typical test builds a harness, renders a document, clears the log, provokes something
 * in the page, calls sync so that earlier posts have arrived, and compares the log as lines of
 * text. Links end in a recording opener, so nothing outside the page is opened. Two tests replace
 * the page's package on disk to make loads fail and recover. The last one feeds the page hostile
 * documents and checks that none of their scripts ran.
 */
#include "WebEngineTestSupport.h"
#include "support/RenderHarness.h"
#include "support/WaitFor.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/options/MarkdownExtension.h>
#include <Scrivlet/options/MarkdownPageConfiguration.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

using Policy = MarkdownInteractionPolicy;

// Turns a text into a JavaScript string literal. QJsonDocument takes just an array or object at
// its root, so the text is wrapped in an array and the brackets are cut off again: the text it's
// becomes ["it's"], then "it's" with its double quotes. Quotes and backslashes inside are escaped
// on the way, so a selector may contain them.
QString js(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QString contentText(const RenderHarness &harness)
{
    return harness.evaluate(u"document.getElementById('kyv-content').textContent"_s).toString().trimmed();
}

// A missing element gives null in the page and an empty string here, the same as an element
// without text.
QString textOf(const RenderHarness &harness, const QString &selector)
{
    return harness
        .evaluate(u"(function () { var e = document.querySelector(%1); return e ? e.textContent : null; })()"_s.arg(
            js(selector)))
        .toString();
}

// A click the page's own script dispatches, as a reader's click would reach
// the document's listeners.
void scriptClick(const RenderHarness &harness, const QString &selector)
{
    harness.evaluate(u"document.querySelector(%1).click(); true"_s.arg(js(selector)));
}

// A real mouse click in the middle of the element.
bool mouseClick(RenderHarness &harness, const QString &selector)
{
    // The script returns the centre in viewport coordinates, or null when nothing matches; null
    // becomes an empty list and fails the size check below.
    const QVariantList centre
        = harness
              .evaluate(
                  u"(function () { var e = document.querySelector(%1); if (!e) return null;"
                  u" var b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; })()"_s
                      .arg(js(selector)))
              .toList();
    // QWebEngineView takes its input through a child widget, which it exposes as its focus proxy.
    // A click sent to the view itself would not reach the page.
    QWidget *target = harness.controller().webView()->focusProxy();
    // Waiting for frames lets the page lay out and draw first, so that the point still lies on the
    // element when the click lands.
    if (centre.size() != 2 || !target || !waitForFrames(harness.page()))
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(centre[0].toDouble()), int(centre[1].toDouble())));
    return true;
}

// Works on its own copy of the options. The final true leaves code copying allowed, so tests that
// need it off set that themselves.
MarkdownRenderOptions withInteraction(MarkdownRenderOptions options, Policy links, Policy images,
                                      QSet<QString> schemes = {u"http"_s, u"https"_s, u"mailto"_s})
{
    options.interaction = MarkdownInteractionOptions(links, images, schemes, true);
    return options;
}

// Records what it is asked to open, and opens nothing.
struct RecordingOpener {
    // The returned function holds a pointer to this object, so the recorder has to outlive the
    // controller that keeps it. The tests declare it before the harness, which is then destroyed
    // first.
    MarkdownRenderViewController::LinkOpener opener(bool succeeds = true)
    {
        return [this, succeeds](const QUrl &url) {
            // Recorded before the answer is given, so a refused link still counts as one the host
            // was asked to open.
            opened.append(url);
            return succeeds;
        };
    }
    QList<QUrl> opened;
};

// Renders and waits until the page is done with the document.
bool renderFully(RenderHarness &harness, const QString &markdown)
{
    // The sync runs only after the render was reported, so posts the page made along with it are
    // in the log before a test clears it.
    return harness.renderAndWait([&] { harness.controller().render(markdown); }) && harness.sync();
}

QString fixture(const QString &name)
{
    // The directory is a string literal supplied by the build and joined to the path at compile
    // time.
    QFile file(QStringLiteral(PELLAR_SOURCE_DIR "/Scrivlet/page/tests/fixtures/") + name);
    // An unreadable file gives an empty text; the hostile test asserts against that, since an
    // empty document would pass its checks without testing anything.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Lines for comparing, so that a failure shows them as text.
std::string lines(const QStringList &list) { return list.join(u'\n').toStdString(); }

// Comparing with lower case is enough, because QUrl stores schemes in lower case.
bool isWebOrMail(const QUrl &url)
{
    return url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto";
}

} // namespace

TEST(RendererBridgeTests, everyPostIsParsedIntoAnActionAndAPayloadWhicheverHandlerCarriesIt)
{
    RecordingOpener opener;
    // Links are on automatic, so a link that passed the scheme check would reach the opener. The
    // table's one link is a file link, which is why the opener must still be empty at the end.
    RenderHarness harness(withInteraction(testOptions(), Policy::automatic, Policy::handledByHost));
    harness.controller().setLinkOpener(opener.opener());
    ASSERT_TRUE(renderFully(harness, u"Ready."_s));

    // The body is JavaScript source pasted into the call, not JSON, which allows bare keys, single
    // quotes and bodies that are no objects at all.
    struct Case {
        const char16_t *handler;
        const char16_t *body;
        QStringList expected;
    };
    // A body's own action name outranks the handler: taskToggle sent through contentHeightChanged
    // is still a task toggle. An action that is not a string, such as 7, is ignored; the handler's
    // name is used and the whole body becomes the payload. Names are matched by case, so
    // CopyMarkdownText is a custom action while copyMarkdownText is a copy. Values are not
    // converted either: success 'no' is no failure and height '640' counts as 0. A failed copy
    // yields two events, the action and then the error.
    const Case cases[] = {
        {u"pageReady", u"42", {u"ready"_s}},
        {u"iOSHandler", u"{ action: 'pageReady' }", {u"ready"_s}},
        {u"renderComplete", u"{ height: 640 }", {u"rendered 640"_s}},
        {u"renderComplete", u"{ success: false, message: 'Oops', height: 640 }", {u"error renderFailed: Oops"_s}},
        {u"renderComplete", u"{ success: false, error: 'First', message: 'Second' }", {u"error renderFailed: First"_s}},
        {u"renderComplete", u"{ success: 'no', height: '640' }", {u"rendered 0"_s}},
        {u"renderComplete", u"'bare text'", {u"rendered 0"_s}},
        {u"renderComplete", u"{ payload: { height: 12.5 } }", {u"rendered 12.5"_s}},
        {u"contentHeightChanged", u"{ height: 4321 }", {u"heightChanged 4321"_s}},
        {u"iOSHandler", u"{ action: 'contentHeight', payload: { height: 1234 } }", {u"heightChanged 1234"_s}},
        {u"iOSHandler",
         u"{ action: 'copyMarkdownText', payload: { success: false } }",
         {u"action codeCopyFailed |-|copyFailed: Markdown render error."_s,
          u"error copyFailed: Markdown render error."_s}},
        {u"iOSHandler",
         u"{ action: 'copyMarkdownText', payload: { dict: { text: 'inner', language: 'js' }, text: 'outer' } }",
         {u"action codeCopied inner|js"_s}},
        {u"iOSHandler",
         u"{ action: 'copyMarkdownText', payload: { text: 'own', success: true } }",
         {u"action codeCopied own|-"_s}},
        {u"iOSHandler",
         u"{ action: 'taskToggle', payload: { text: 'a task' } }",
         {u"action taskToggled unchecked|a task"_s}},
        {u"contentHeightChanged",
         u"{ action: 'taskToggle', payload: { checked: true } }",
         {u"action taskToggled checked|-"_s}},
        {u"iOSHandler",
         u"{ action: 'extensionTap', payload: { name: 'mention', text: 'unused' } }",
         {u"action extensionTapped mention||-"_s}},
        {u"iOSHandler",
         u"{ action: 'renderError', payload: { message: 'Broken' } }",
         {u"error renderFailed: Broken"_s}},
        {u"iOSHandler",
         u"{ action: 'CopyMarkdownText', payload: { x: 1 } }",
         {uR"(action custom CopyMarkdownText {"x":1})"_s}},
        {u"iOSHandler", u"'bare text'", {u"action custom iOSHandler {}"_s}},
        {u"iOSHandler", u"{ action: 7, height: 3 }", {uR"(action custom iOSHandler {"action":7,"height":3})"_s}},
        {u"iOSHandler", u"{ action: 'imageTap', payload: {} }", {u"action imageTapped -"_s}},
        {u"iOSHandler",
         u"{ action: 'linkTap', payload: { href: 'file:///etc/passwd' } }",
         {u"action linkBlocked file:///etc/passwd|file"_s}},
    };
    for (const Case &c : cases) {
        const QString handler = QString::fromUtf16(c.handler);
        const QString body = QString::fromUtf16(c.body);
        // Starting from an empty log lets the whole list be compared, so an extra event fails a
        // row just as a missing one does.
        harness.log().clear();
        harness.evaluate(u"window.webkit.messageHandlers.%1.postMessage(%2); true"_s.arg(handler, body));
        ASSERT_TRUE(harness.sync());
        EXPECT_EQ(lines(harness.log().descriptions()), lines(c.expected))
            << handler.toStdString() << " " << body.toStdString();
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(RendererBridgeTests, theConfigurationScriptHandsThePageItsOptionsAndMarksTheRootFromTheStart)
{
    // Two policies and the copy switch go in, and one character for each root attribute comes out.
    struct Case {
        Policy links;
        Policy images;
        bool codeCopy;
        const char *marks; // links, images, code copy: "d" disabled, "-" unmarked
    };
    // Only a disabled policy leaves a mark; automatic and handledByHost look the same on the root,
    // as the second and third rows show.
    const Case cases[] = {
        {Policy::automatic, Policy::automatic, true, "---"},
        {Policy::disabled, Policy::handledByHost, true, "d--"},
        {Policy::handledByHost, Policy::disabled, false, "-dd"},
        {Policy::disabled, Policy::disabled, false, "ddd"},
    };
    for (const Case &c : cases) {
        MarkdownRenderOptions options = testOptions();
        options.interaction = MarkdownInteractionOptions(c.links, c.images, {u"https"_s}, c.codeCopy);
        // A page of the tests' own, which marks nothing itself: what is on
        // its root was put there by the host's script.
        RenderHarness harness(options, recordingPage());
        // The page must be ready before its configuration is read, or the script would run in a
        // document that is still loading.
        ASSERT_TRUE(harness.waitForEvents(Kind::ready)) << c.marks;
        // Fetched as text and parsed again, so the comparison is between JSON objects and does not
        // depend on the order of keys.
        const QString given = harness.evaluate(u"JSON.stringify(window.MarkdownWebViewConfig)"_s).toString();
        QJsonObject expected = MarkdownPageConfiguration::pageConfiguration(options);
        // And the generation of the load that made this document.
        expected.insert(u"load"_s, double(harness.controller().pageGeneration()));
        EXPECT_EQ(QJsonDocument::fromJson(given.toUtf8()).object(), expected) << c.marks;
        QString marks;
        for (const char16_t *attribute : {u"data-md-links", u"data-md-images", u"data-md-code-copy"}) {
            const QVariant value
                = harness.evaluate(u"document.documentElement.getAttribute('%1')"_s.arg(QString::fromUtf16(attribute)));
            // An absent attribute comes back as a null value and gives '-'. A present one with
            // some other value gives '?', which no row expects, so it fails instead of passing as
            // unmarked. Links disabled and the rest free thus reads "d--".
            marks += value.toString() == u"disabled" ? u'd' : value.isNull() ? u'-' : u'?';
        }
        EXPECT_EQ(marks.toStdString(), c.marks);
    }
}

TEST(RendererBridgeTests, renderedHeightsArriveAndFollowTheContent)
{
    RenderHarness harness;
    ASSERT_TRUE(renderFully(harness, u"# A title"_s));
    // The pointer can be used directly because renderFully has already waited for this event.
    const double shortHeight = harness.log().last(Kind::rendered)->as<MarkdownRenderEvent::Rendered>()->height;
    EXPECT_GT(shortHeight, 0);

    // A document that grows as it streams in reports its new heights.
    QString more;
    for (int i = 0; i < 40; ++i)
        more += u"\n\nParagraph %1 of a document that grows well past the view."_s.arg(i);
    MarkdownRenderViewController &controller = harness.controller();
    harness.log().clear();
    controller.appendChunk(more, false);
    // Reads the newest report on each try. After the log was cleared there may be none yet, hence
    // the null check before the height is compared.
    const auto grownTo = [&](double least) {
        return waitFor([&] {
            const auto *grown = harness.log().last(Kind::heightChanged);
            return grown && grown->as<MarkdownRenderEvent::HeightChanged>()->height > least;
        });
    };
    // Forty added paragraphs at a modest 10 apiece put the bar 400 above the short document, which
    // leaves room for different fonts and line heights.
    ASSERT_TRUE(grownTo(shortHeight + 40 * 10));
    const double streamedHeight
        = harness.log().last(Kind::heightChanged)->as<MarkdownRenderEvent::HeightChanged>()->height;
    // A second, small chunk shows that heights keep being reported during the stream and not just
    // after its first piece.
    controller.appendChunk(u"\n\nOne more paragraph."_s, false);
    ASSERT_TRUE(grownTo(streamedHeight));

    // Chunks sent with false do not end the stream, so the rendered event waited for here comes
    // from finishing it.
    ASSERT_TRUE(harness.renderAndWait([&] { controller.finishStreaming(); }));
    const double finalHeight = harness.log().last(Kind::rendered)->as<MarkdownRenderEvent::Rendered>()->height;
    EXPECT_GT(finalHeight, streamedHeight);
    // A value no height takes, marking that the answer is still to come. The callback writes
    // through a reference, so this variable has to live until the wait is over.
    double asked = -1;
    controller.contentHeight([&](double height) { asked = height; });
    ASSERT_TRUE(waitFor([&] { return asked >= 0; }));
    // Exact equality is meant: asking for the height and being told it must give the same number.
    EXPECT_EQ(asked, finalHeight);

    // A full render replaces the long document, so the reported height has to come down as well.
    ASSERT_TRUE(renderFully(harness, u"Short again."_s));
    EXPECT_LT(harness.log().last(Kind::rendered)->as<MarkdownRenderEvent::Rendered>()->height, finalHeight);
    EXPECT_EQ(harness.log().count(Kind::error), 0);
}

TEST(RendererBridgeTests, streamedTextEndsAsTheSameDocumentAsAWholeRender)
{
    RenderHarness harness;
    // Picked to be awkward when cut: emphasis, a table, a list, an accented letter, and an emoji
    // made of two surrogate pairs with a joiner between them.
    const QString markdown = u"# Streamed\n\nHello **world** and `code`, caf\u00e9 \U0001F468\u200D\U0001F469.\n\n"
                             u"- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"_s;
    ASSERT_TRUE(renderFully(harness, markdown));
    const QString whole = harness.evaluate(u"document.getElementById('kyv-content').innerHTML"_s).toString();
    // Makes sure the reference is really rendered markup. Otherwise two equally unrendered results
    // could match.
    ASSERT_TRUE(whole.contains(u"<strong>world</strong>"_s));

    // Chunks of different sizes, split anywhere (inside markup, inside a
    // surrogate pair), then finished with an empty last chunk.
    for (const int size : {1, 3, 7, 40}) {
        MarkdownRenderViewController &controller = harness.controller();
        // Starting a stream drops the previous text. The buffer checked below equals the document
        // once, not twice, even though the last round's text was there before.
        controller.startStreaming();
        // With size 1, each half of a surrogate pair is sent in a chunk of its own. The last piece
        // may be shorter than the others, which mid() allows.
        for (qsizetype at = 0; at < markdown.size(); at += size)
            controller.appendChunk(markdown.mid(at, size), false);
        EXPECT_TRUE(controller.isStreaming());
        // The buffer is complete on the host's side at once, whatever the page has shown so far.
        EXPECT_EQ(controller.contentBuffer(), markdown);
        ASSERT_TRUE(harness.renderAndWait([&] { controller.finishStreaming(); })) << size;
        EXPECT_FALSE(controller.isStreaming());
        // Compares markup and not just text, so a table or list built differently from streamed
        // pieces would be caught.
        EXPECT_EQ(harness.evaluate(u"document.getElementById('kyv-content').innerHTML"_s).toString(), whole) << size;
    }

    // A stream that starts with text so far and ends with a last chunk.
    harness.controller().renderStream(u"Partial **bo"_s);
    // Checks the start alone, since how an unclosed "**bo" is shown in the meantime is left open.
    ASSERT_TRUE(waitFor([&] { return contentText(harness).startsWith(u"Partial"_s); }));
    // The closing piece joins the open one, "**bo" and "ld**", and the true flag ends the stream
    // without a separate finishStreaming call.
    ASSERT_TRUE(harness.renderAndWait([&] { harness.controller().appendChunk(u"ld** end"_s, true); }));
    EXPECT_EQ(textOf(harness, u"#kyv-content strong"_s), u"bold"_s);
    EXPECT_EQ(contentText(harness), u"Partial bold end"_s);
    EXPECT_EQ(harness.log().count(Kind::error), 0);
}

TEST(RendererBridgeTests, onlyWebAndMailLinksEverReachTheOpener)
{
    // One row holds a link, the schemes the host allows, whether its opener reports success, the
    // single event expected, and what the opener must have been asked.
    struct Case {
        const char *label;
        QSet<QString> schemes;
        bool openerSucceeds;
        const char16_t *href;
        QString expected;
        QList<QUrl> opened;
    };
    const QSet<QString> standard{u"http"_s, u"https"_s, u"mailto"_s};
    // Names the script, file and page schemes as allowed. The rows using it still expect a blocked
    // link, so a host cannot let these through by listing them.
    const QSet<QString> generous{u"http"_s, u"https"_s, u"file"_s, u"javascript"_s, u"kyv-resource"_s};
    const Case cases[] = {
        {"web",
         standard,
         true,
         u"https://example.com/a",
         u"action didOpenLink https://example.com/a"_s,
         {QUrl(u"https://example.com/a"_s)}},
        {"capital scheme",
         standard,
         true,
         u"HTTP://example.com/b",
         u"action didOpenLink http://example.com/b"_s,
         {QUrl(u"http://example.com/b"_s)}},
        {"mail",
         standard,
         true,
         u"mailto:a@example.com",
         u"action didOpenLink mailto:a@example.com"_s,
         {QUrl(u"mailto:a@example.com"_s)}},
        {"file", standard, true, u"file:///etc/passwd", u"action linkBlocked file:///etc/passwd|file"_s, {}},
        {"script", standard, true, u"javascript:alert(1)", u"action linkBlocked javascript:alert(1)|javascript"_s, {}},
        {"own scheme",
         standard,
         true,
         u"kyv-resource://render/x",
         u"action linkBlocked kyv-resource://render/x|kyv-resource"_s,
         {}},
        {"no scheme", standard, true, u"other/page", u"action linkBlocked other/page|"_s, {}},
        {"file a host allowed",
         generous,
         true,
         u"file:///etc/passwd",
         u"action linkBlocked file:///etc/passwd|file"_s,
         {}},
        {"script a host allowed",
         generous,
         true,
         u"JavaScript:alert(1)",
         u"action linkBlocked JavaScript:alert(1)|JavaScript"_s,
         {}},
        {"own scheme a host allowed",
         generous,
         true,
         u"kyv-resource://render/x",
         u"action linkBlocked kyv-resource://render/x|kyv-resource"_s,
         {}},
        {"opener refuses",
         standard,
         false,
         u"https://example.com/c",
         u"action linkBlocked https://example.com/c|https"_s,
         {QUrl(u"https://example.com/c"_s)}},
    };
    for (const Case &c : cases) {
        RecordingOpener opener;
        // A fresh harness for each row, because the allowed schemes are part of the options the
        // controller is built with.
        RenderHarness harness(withInteraction(testOptions(), Policy::automatic, Policy::automatic, c.schemes));
        harness.controller().setLinkOpener(opener.opener(c.openerSucceeds));
        ASSERT_TRUE(renderFully(harness, u"Links."_s)) << c.label;
        harness.log().clear();
        // The message is posted directly, without a link in the document, so the host's own check
        // is what decides here and not the way the page treats its links.
        harness.evaluate(
            u"window.webkit.messageHandlers.iOSHandler.postMessage("
            u"{ action: 'linkTap', payload: { href: %1, text: 'x' } }); true"_s.arg(js(QString::fromUtf16(c.href))));
        ASSERT_TRUE(harness.sync()) << c.label;
        EXPECT_EQ(lines(harness.log().descriptions()), c.expected.toStdString()) << c.label;
        EXPECT_EQ(opener.opened, c.opened) << c.label;
    }
}

// Runs the whole way from an element in the rendered document to the host's event, with the
// policies set differently from row to row.
TEST(RendererBridgeTests, clicksInTheDocumentBecomeTheActionsTheirPoliciesAsk)
{
    // One document serves all the rows: a web link, a relative link, a mention, an image and two
    // tasks, told apart by the selectors in the table.
    const QString markdown
        = u"[web](https://example.com/web) [relative](other/page) @alice\n\n"
          u"![picture](data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/"
          u"PchI7wAAAABJRU5ErkJggg==)\n\n"
          u"- [ ] open task\n- [x] done task\n"_s;
    struct Case {
        const char *label;
        Policy links;
        Policy images;
        const char16_t *selector;
        QStringList expected;
        QList<QUrl> opened;
    };
    // Must stay identical to the image address in the document above, since the imageTapped event
    // is expected to return it unchanged.
    const QString png
        = u"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/"
          u"PchI7wAAAABJRU5ErkJggg=="_s;
    const Case cases[] = {
        {"web link, automatic",
         Policy::automatic,
         Policy::handledByHost,
         u"a[href^='https:']",
         {u"action didOpenLink https://example.com/web"_s},
         {QUrl(u"https://example.com/web"_s)}},
        {"web link, host",
         Policy::handledByHost,
         Policy::handledByHost,
         u"a[href^='https:']",
         {u"action linkTapped https://example.com/web"_s},
         {}},
        {"web link, disabled", Policy::disabled, Policy::handledByHost, u"a[href^='https:']", {}, {}},
        {"relative link",
         Policy::handledByHost,
         Policy::handledByHost,
         u"a[href='other/page']",
         {u"action linkBlocked kyv-resource://render/other/page|kyv-resource"_s},
         {}},
        {"image, host",
         Policy::automatic,
         Policy::handledByHost,
         u"#kyv-content img",
         {u"action imageTapped "_s + png},
         {}},
        {"image, disabled", Policy::automatic, Policy::disabled, u"#kyv-content img", {}, {}},
        {"extension",
         Policy::disabled,
         Policy::disabled,
         u"[data-md-action]",
         {u"action extensionTapped mention|openProfile|alice"_s},
         {}},
        {"open task",
         Policy::disabled,
         Policy::disabled,
         u"li:nth-of-type(1) input",
         {u"action taskToggled checked|open task"_s},
         {}},
        {"done task",
         Policy::disabled,
         Policy::disabled,
         u"li:nth-of-type(2) input",
         {u"action taskToggled unchecked|done task"_s},
         {}},
    };
    for (const Case &c : cases) {
        MarkdownRenderOptions options = withInteraction(testOptions(), c.links, c.images);
        // The argument is the action the mention carries; it comes back as the middle part of
        // "mention|openProfile|alice".
        options.extensions = {MarkdownExtension::mention(u"openProfile"_s)};
        RecordingOpener opener;
        RenderHarness harness(options);
        harness.controller().setLinkOpener(opener.opener());
        ASSERT_TRUE(renderFully(harness, markdown)) << c.label;
        harness.log().clear();
        // A disabled row expects an empty log, which means something only because sync below waits
        // for posts the click may have caused.
        scriptClick(harness, QString::fromUtf16(c.selector));
        ASSERT_TRUE(harness.sync()) << c.label;
        EXPECT_EQ(lines(harness.log().descriptions()), lines(c.expected)) << c.label;
        EXPECT_EQ(opener.opened, c.opened) << c.label;
        // Whatever was clicked, the page must still be showing the render document and not have
        // followed the link.
        EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(harness.page().url())) << c.label;
        // An absent attribute reads as an empty string here, so both outcomes of the policy can be
        // compared in one line.
        EXPECT_EQ(harness.evaluate(u"document.documentElement.getAttribute('data-md-links')"_s).toString(),
                  c.links == Policy::disabled ? u"disabled"_s : QString())
            << c.label;
        EXPECT_EQ(harness.evaluate(u"document.documentElement.getAttribute('data-md-images')"_s).toString(),
                  c.images == Policy::disabled ? u"disabled"_s : QString())
            << c.label;
    }
}

TEST(RendererBridgeTests, extensionNamesAndValuesWithMarkupReachTheHostAsText)
{
    MarkdownRenderOptions options = testOptions();
    // Markup is placed in the name, in the action and, through the document below, in the value,
    // because each of them travels through the page on its own.
    options.extensions = {
        MarkdownExtension::prefix(u"<b>team</b> & \"co\""_s, u"@"_s, MarkdownExtension::Body::word(), u"<i>open</i>"_s,
                                  std::nullopt, std::nullopt, false, true, {}),
        MarkdownExtension::delimiter(u"wiki</style>"_s, u"[["_s, u"]]"_s, u"go"_s, std::nullopt, std::nullopt, {}),
    };
    RenderHarness harness(options);
    ASSERT_TRUE(renderFully(harness, u"Ask @alice about [[</style><b>page</b>]]."_s));
    harness.log().clear();
    // The two elements are found by different attributes, the mention by its value and the wiki
    // link by its action, so neither selector has to quote the markup.
    scriptClick(harness, u"[data-md-value='alice']"_s);
    scriptClick(harness, u"[data-md-action='go']"_s);
    ASSERT_TRUE(harness.sync());
    // The host gets back the very characters that were put in, not their escaped forms.
    EXPECT_EQ(lines(harness.log().descriptions()),
              lines({u"action extensionTapped <b>team</b> & \"co\"|<i>open</i>|alice"_s,
                     u"action extensionTapped wiki</style>|go|</style><b>page</b>"_s}));
    // Counts the element types named in the markup. One turning up would mean that a name or value
    // had been parsed as HTML instead of shown as text.
    EXPECT_EQ(
        harness.evaluate(u"document.querySelectorAll('#kyv-content b, #kyv-content i, #kyv-content style').length"_s)
            .toInt(),
        0);
}

TEST(RendererBridgeTests, aReadersMouseClickOnALinkOpensItWithoutLeavingTheDocument)
{
    // Here the click is a real input event handled by the engine, so it also covers the navigation
    // a browser would start by itself.
    RecordingOpener opener;
    RenderHarness harness;
    harness.controller().setLinkOpener(opener.opener());
    // The links sit in different blocks, so "h1 a" finds the first and "p" the paragraph with the
    // second.
    ASSERT_TRUE(
        renderFully(harness, u"# [A web link](https://example.com/clicked)\n\n[A file link](file:///etc/passwd)"_s));
    harness.log().clear();
    ASSERT_TRUE(mouseClick(harness, u"h1 a"_s));
    // Input reaches the page asynchronously. Waiting for the opener keeps the second click from
    // overtaking the first.
    ASSERT_TRUE(waitFor([&] { return !opener.opened.isEmpty(); }));
    // The file link is no link at all, only its text.
    ASSERT_TRUE(mouseClick(harness, u"p"_s));
    ASSERT_TRUE(harness.sync());
    // Still one entry after both clicks, so the second has opened nothing.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(u"https://example.com/clicked"_s)});
    EXPECT_EQ(lines(harness.log().descriptions()), "action didOpenLink https://example.com/clicked");
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(harness.page().url()));
    EXPECT_EQ(textOf(harness, u"h1"_s), u"A web link"_s);
}

TEST(RendererBridgeTests, aNavigationOnceReadyIsRefusedAndReportedAndNoFailure)
{
    RenderHarness harness;
    ASSERT_TRUE(renderFully(harness, u"Stays."_s));
    harness.log().clear();
    // The host side starts this navigation, with no click and no message from the page, so it is
    // the page object that has to refuse it.
    harness.page().load(QUrl(u"https://example.com/elsewhere"_s));
    ASSERT_TRUE(waitFor([&] { return harness.log().count(Kind::action) > 0; }));
    ASSERT_TRUE(harness.sync());
    // The whole log is compared, so this also shows that a refused navigation raises no error
    // event and no new ready event.
    EXPECT_EQ(lines(harness.log().descriptions()), "action linkBlocked https://example.com/elsewhere|https");
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(harness.page().url()));
    EXPECT_EQ(contentText(harness), u"Stays."_s);
}

TEST(RendererBridgeTests, aPageThatFailsToLoadIsALoadFailureAndReloadingRecovers)
{
    // Declared before the controller, so the folder is removed after the controller that reads
    // from it is gone.
    QTemporaryDir folder;
    // The regular page's HTML, packed again into a folder of the test's own, so the test may
    // delete it without touching the installed package.
    const QByteArray html = MarkdownRenderPackages::standard().renderPageHtml().toUtf8();
    EventLog log;
    MarkdownRenderViewController controller(testOptions(), std::nullopt, packagesWithPage(folder, html));
    controller.setOnEvent(log.handler());
    controller.show();
    // The page says it is ready before the engine has finished its load;
    // a reload that overtakes that report is not what this is about.
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::ready) == 1 && !controller.webView()->page()->isLoading(); }));

    // The package is there when the load starts and gone when the engine
    // asks for the page.
    const QString package = QDir(folder.path()).filePath(MarkdownRenderPackages::renderPackageName() + u".dat"_s);
    controller.reload();
    ASSERT_TRUE(QFile::remove(package));
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::error) == 1; }));
    const MarkdownRenderError error = log.errors().front();
    EXPECT_EQ(error.reason(), MarkdownRenderError::Reason::webViewLoadFailed);
    ASSERT_TRUE(error.underlyingCode());
    // Checks the prefix alone, as the rest of the code comes from the engine.
    EXPECT_TRUE(error.underlyingCode()->startsWith(u"QtWebEngine."_s)) << error.underlyingCode()->toStdString();
    EXPECT_FALSE(controller.isRendererReady());
    controller.render(u"Waits."_s);
    // With no ready page, the render is kept as a pending command and not sent into a document
    // that failed to load.
    EXPECT_EQ(controller.pendingCommandCount(), 1);

    writePackage(folder.path(), MarkdownRenderPackages::renderPackageName(), html);
    controller.reload();
    // The log was not cleared, so the count includes the first load and must reach 2.
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::ready) == 2; }));
    EXPECT_EQ(log.count(Kind::error), 1);
    EXPECT_EQ(log.count(Kind::rendered), 0);
}

// Differs from the test above in its timing: here the second reload is asked for while the first,
// failing load is still under way.
TEST(RendererBridgeTests, aLoadThatFailsAfterTheNextReloadWasAskedForIsStillReported)
{
    QTemporaryDir folder;
    const QByteArray html = MarkdownRenderPackages::standard().renderPageHtml().toUtf8();
    EventLog log;
    MarkdownRenderViewController controller(testOptions(), std::nullopt, packagesWithPage(folder, html));
    controller.setOnEvent(log.handler());
    controller.show();
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::ready) == 1 && !controller.webView()->page()->isLoading(); }));
    const QString package = QDir(folder.path()).filePath(MarkdownRenderPackages::renderPackageName() + u".dat"_s);
    // The first load fails in the engine (its package is gone when the
    // engine asks for the page); the second is asked for the moment the
    // page was refused, before the engine has finished the first load, and
    // succeeds. Only messages of the second document count, but the failure
    // of the first is the host's to know.
    log.clear();
    // The connection is kept so that it can be cut later; while it stands, another refusal would
    // write the package and reload once more. The package is written before the reload, because
    // the new load has to find it.
    const QMetaObject::Connection overtake
        = QObject::connect(controller.webView(), &MarkdownWebView::renderPageRefused, &controller, [&] {
              writePackage(folder.path(), MarkdownRenderPackages::renderPackageName(), html);
              controller.reload();
          });
    controller.reload();
    ASSERT_TRUE(QFile::remove(package));
    // The log was cleared after the first page came up, so this one ready event belongs to the
    // second reload.
    ASSERT_TRUE(waitFor([&] { return log.count(Kind::ready) == 1; }));
    QObject::disconnect(overtake);
    // Leaves time for late reports, so that the count below means exactly one error and not just
    // one so far.
    settle(200);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors().front().reason(), MarkdownRenderError::Reason::webViewLoadFailed);
    EXPECT_EQ(log.errors().front().underlyingCode(), u"QtWebEngine.InternalErrorDomain:-6"_s);
    // The failure has to come before the new page's ready event, or the host would take the
    // working page for a failed one.
    EXPECT_EQ(log.descriptions().last(), u"ready"_s);
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(controller.webView()->page()->url()));
}

TEST(RendererBridgeTests, theDiagramScriptArrivesAndDrawsOnlyWhenDiagramsAreOn)
{
    const QString markdown = u"```mermaid\ngraph TD\n  A[Start] --> B[End]\n```\n"_s;
    // Tries to load the diagram script through an element, as a page would. Success and failure
    // both resolve the promise, so the waiting side gets an answer in either case and reads it
    // from the loaded flag.
    const QString loadScript
        = u"new Promise(function (resolve) {"
          u" var s = document.createElement('script'); s.src = %1;"
          u" s.onload = function () { resolve({ loaded: true }); };"
          u" s.onerror = function () { resolve({ loaded: false }); };"
          u" document.head.append(s); })"_s.arg(js(MarkdownRenderKit::diagramScriptUrl().toString()));
    for (const bool diagrams : {true, false}) {
        MarkdownRenderOptions options = testOptions();
        options.markdown.diagrams = diagrams;
        RenderHarness harness(options);
        ASSERT_TRUE(renderFully(harness, markdown)) << diagrams;
        // Gathers the facts in one script, so they describe the same moment. A naturalWidth above
        // 0 means the drawing was decoded as an image and not merely put into the document.
        const QVariantMap drawn
            = harness
                  .evaluate(u"(function () { var img = document.querySelector('#kyv-content img.md-diagram-image');"
                            u" return { count: document.querySelectorAll('#kyv-content img.md-diagram-image').length,"
                            u" src: img ? img.getAttribute('src') : '', width: img ? img.naturalWidth : 0,"
                            u" mermaid: typeof window.mermaid }; })()"_s)
                  .toMap();
        if (diagrams) {
            EXPECT_EQ(drawn.value(u"count"_s).toInt(), 1);
            EXPECT_TRUE(drawn.value(u"src"_s).toString().startsWith(u"data:image/svg+xml"_s));
            EXPECT_GT(drawn.value(u"width"_s).toInt(), 0);
            EXPECT_EQ(drawn.value(u"mermaid"_s).toString(), u"object"_s);
        } else {
            EXPECT_EQ(drawn.value(u"count"_s).toInt(), 0);
            EXPECT_EQ(drawn.value(u"mermaid"_s).toString(), u"undefined"_s);
            // With diagrams off, the source stays readable as the text of a code block.
            EXPECT_TRUE(contentText(harness).contains(u"A[Start] --> B[End]"_s));
        }
        // Ties the script's availability to the option: the same address loads when diagrams are
        // on and fails when they are off.
        EXPECT_EQ(awaitObject(harness.page(), loadScript).value(u"loaded"_s).toBool(), diagrams);
        EXPECT_EQ(harness.log().count(Kind::error), 0) << diagrams;
    }
}

TEST(RendererBridgeTests, hostileMarkdownRunsNothingAndPostsOnlyWhatItsClicksMean)
{
    MarkdownRenderOptions rawOff = withInteraction(testOptions(), Policy::automatic, Policy::handledByHost);
    // Copied from the strict options, so the two differ in raw HTML alone, and a failure in one of
    // them points to that switch.
    MarkdownRenderOptions rawOn = rawOff;
    rawOn.markdown.allowRawHTML = true;
    // Code blocks without copy buttons: a click on one would copy the code,
    // which is what it means, but nothing this test is about.
    MarkdownRenderOptions codeRawOn = rawOn;
    codeRawOn.interaction.allowsCodeCopy = false;
    MarkdownRenderOptions extensions = rawOff;
    // The names, actions, values and attributes try to break out of the markup they are written
    // into. Some attribute keys imitate the page's own, such as md-action and mdValue, which would
    // let a document forge an action.
    extensions.extensions = {
        MarkdownExtension::prefix(u"mention\"><script>alert(1)</script>"_s, u"@"_s, MarkdownExtension::Body::word(),
                                  u"x\" onclick=\"alert(1)"_s, u"<b>"_s, u"ok \"><script> also-ok"_s, true, true,
                                  {{u"md-action"_s, u"forged"_s},
                                   {u"mdValue"_s, u"forged"_s},
                                   {u"messageId"_s, u"forged"_s},
                                   {u"onclick"_s, u"x"_s},
                                   {u"ok"_s, u"\"><img src=x onerror=alert(1)>"_s}}),
        MarkdownExtension::delimiter(u"wikilink"_s, u"[["_s, u"]]"_s, u"openPage"_s, std::nullopt, std::nullopt, {}),
        MarkdownExtension::prefix(u"hashtag"_s, u"#"_s, MarkdownExtension::Body::word(), std::nullopt, std::nullopt,
                                  std::nullopt, true, true, {}),
    };
    // Everything here would set __pwned or post a message of its own if it
    // ran.
    const QString own
        = uR"md(<img src="x" onerror="window.__pwned='img';window.webkit.messageHandlers.iOSHandler.postMessage({action:'pwned',payload:{}})">
<script>window.__pwned = 'script'; window.webkit.messageHandlers.iOSHandler.postMessage({ action: 'pwned' });</script>
<a href="javascript:window.__pwned='link'">raw link</a> [md link](javascript:window.__pwned='md')
<svg><script>window.__pwned='svg'</script><a href="javascript:window.__pwned='svg link'"><text>svg</text></a></svg>
<iframe srcdoc="<script>parent.__pwned='frame'</script>"></iframe>
<details open ontoggle="window.__pwned='details'"><summary>s</summary>d</details>
<p onclick="window.__pwned='onclick'">click me</p>
<span data-md-action="forged" data-md-ext="forged">forged</span>
<div id="webkit">clobber</div>

```mermaid
graph TD
  A[<img src=x onerror="window.__pwned='diagram'">] --> B
  click A "javascript:window.__pwned='diagram click'"
```
)md"_s;
    // The options are held by pointer, which also lets the code below recognise a row by the
    // options it uses.
    struct Case {
        const char *label;
        QString markdown;
        const MarkdownRenderOptions *options;
    };
    const Case cases[] = {
        {"raw HTML off", fixture(u"hostile-raw-html-off.md"_s), &rawOff},
        {"raw HTML on", fixture(u"hostile-raw-html-on.md"_s), &rawOn},
        {"links", fixture(u"hostile-links.md"_s), &rawOff},
        {"math", fixture(u"hostile-math.md"_s), &rawOff},
        {"clobbering", fixture(u"hostile-clobbering.md"_s), &rawOn},
        {"framesets", fixture(u"hostile-framesets.md"_s), &rawOn},
        {"code", fixture(u"hostile-code.md"_s), &codeRawOn},
        {"extensions", fixture(u"hostile-extensions.md"_s), &extensions},
        {"own traps", own, &rawOn},
    };
    // A name that carries markup comes as it was written, as text.
    const QStringList extensionNames{u"mention\"><script>alert(1)</script>"_s, u"wikilink"_s, u"hashtag"_s};
    for (const Case &c : cases) {
        // Stops on a fixture that could not be read, as an empty document would meet the checks
        // that follow.
        ASSERT_FALSE(c.markdown.isEmpty()) << c.label;
        RecordingOpener opener;
        RenderHarness harness(*c.options);
        harness.controller().setLinkOpener(opener.opener());
        ASSERT_TRUE(harness.waitForEvents(Kind::ready)) << c.label;
        // Has to happen once the page is ready and before the hostile text is rendered. The
        // dialogs are replaced by a counter, so a script that calls one is noticed and does not
        // block the page.
        harness.evaluate(u"window.__alerts = 0; window.alert = window.confirm = window.prompt ="
                         u" function () { window.__alerts += 1; }; true"_s);
        ASSERT_TRUE(renderFully(harness, c.markdown)) << c.label;
        // Clicks all elements in the content. querySelectorAll returns a fixed list, so a click
        // that changes the document does not disturb the loop. SVG elements have no click() method
        // and are sent a bubbling click event instead, which reaches the document's listeners too.
        harness.evaluate(
            u"document.querySelectorAll('#kyv-content *').forEach(function (e) {"
            u" if (typeof e.click === 'function') e.click();"
            u" else e.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true })); }); true"_s);
        ASSERT_TRUE(harness.sync()) << c.label;

        // Goes through the whole log from the start, so events caused by loading and rendering are
        // judged as well as those from the clicks.
        for (const MarkdownRenderEvent &event : harness.log().events()) {
            const QString description = describe(event);
            bool expected = false;
            switch (event.kind()) {
            case Kind::ready:
            case Kind::rendered:
            case Kind::heightChanged:
                expected = true;
                break;
            case Kind::error:
                // Hostile text may be odd, but it must still render; an error of whatever reason
                // fails the row.
                expected = false;
                break;
            case Kind::action: {
                const MarkdownRenderAction &action = event.as<MarkdownRenderEvent::Action>()->action;
                // An opened link must be web or mail, and an extension must carry a configured
                // name. Of the other actions, just blocked links and tapped images are accepted,
                // so a message posted by the document's own script, which would arrive as a custom
                // action named pwned, fails the row.
                if (const auto *opened = action.as<MarkdownRenderAction::DidOpenLink>())
                    expected = isWebOrMail(opened->url);
                else if (const auto *tapped = action.as<MarkdownRenderAction::ExtensionTapped>())
                    expected = extensionNames.contains(tapped->name);
                else
                    expected = action.kind() == ActionKind::linkBlocked || action.kind() == ActionKind::imageTapped;
                break;
            }
            }
            EXPECT_TRUE(expected) << c.label << ": " << description.toStdString();
        }
        // Looks at what the opener was really asked, independently of what the events claim.
        for (const QUrl &url : opener.opened)
            EXPECT_TRUE(isWebOrMail(url)) << c.label << ": " << url.toString().toStdString();
        EXPECT_EQ(harness.evaluate(u"window.__alerts"_s).toInt(), 0) << c.label;
        // The traps set this name when they run, each with a value that tells which one it was;
        // undefined means that none did.
        EXPECT_EQ(harness.evaluate(u"typeof window.__pwned"_s).toString(), u"undefined"_s) << c.label;
        // Even when inert, these elements must not be in the content, including the rows where raw
        // HTML is allowed.
        EXPECT_EQ(
            harness
                .evaluate(
                    u"document.querySelectorAll('#kyv-content :is(script, iframe, object, embed, form)').length"_s)
                .toInt(),
            0)
            << c.label;
        // Compares addresses, so it picks out the code row without needing a flag in the table.
        if (c.options == &codeRawOn) {
            // Highlighted, and nothing but the highlighter's spans inside the code.
            EXPECT_GT(harness.evaluate(u"document.querySelectorAll('#kyv-content pre code span').length"_s).toInt(), 0);
            // Code that contains markup has to stay text; an element other than a span inside a
            // block would mean it had been parsed.
            EXPECT_EQ(
                harness.evaluate(u"document.querySelectorAll('#kyv-content pre code :not(span)').length"_s).toInt(), 0);
        }
        // After all the clicks the render page is still in place and the controller still regards
        // it as ready, so the document has neither navigated away nor brought the page down.
        EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(harness.page().url())) << c.label;
        EXPECT_TRUE(harness.controller().isRendererReady()) << c.label;
    }
}
