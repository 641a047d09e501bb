/*
 * Runs MarkdownWebPage and MarkdownWebView in the real web engine and checks that the shown
 * document cannot be left by navigation, new windows or the context menu, that requests and
 * workers stay limited, and that the wheel scrolls the right widget. LoadedView writes packages to
 * a temporary folder, builds a view on them and loads the render page; tests that talk to the page
 * assert its loaded flag first. Much depends on setRendererReady(true): before it the page's own
 * loads proceed and the interceptor refuses foreign documents, after it main-frame navigations are
 * refused and reported through navigationBlocked. The engine works asynchronously, so tests wait
 * for loads, signals or frames before they check.
 */
#include "WebEngineTestSupport.h"
#include "support/WaitFor.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/style/MarkdownFont.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;
using WebAction = QWebEnginePage::WebAction;

namespace {

QUrl url(const char16_t *text) { return QUrl(QString::fromUtf16(text)); }

// Translates a menu back into web actions by identity: page.action() returns the page's own
// QAction for a given value, so equal pointers mean the same action. The result has one element
// for each menu entry, and both a separator and an entry that is no web action become NoWebAction.
QList<WebAction> webActionsOf(const QMenu &menu, const QWebEnginePage &page)
{
    QList<WebAction> result;
    for (const QAction *action : menu.actions()) {
        WebAction found = QWebEnginePage::NoWebAction;
        for (int i = 0; i < QWebEnginePage::WebActionCount; ++i) {
            if (page.action(WebAction(i)) == action)
                found = WebAction(i);
        }
        result.append(action->isSeparator() ? QWebEnginePage::NoWebAction : found);
    }
    return result;
}

// The reverse of webActionsOf, with NoWebAction standing for a separator. The other actions belong
// to the page; adding them does not give them to the menu, so they survive when a test's menu is
// destroyed.
void fill(QMenu &menu, const QWebEnginePage &page, const QList<WebAction> &items)
{
    for (const WebAction item : items) {
        if (item == QWebEnginePage::NoWebAction)
            menu.addSeparator();
        else
            menu.addAction(page.action(item));
    }
}

struct LoadedView {
    explicit LoadedView(const QByteArray &html = probePage(), QList<MarkdownFont> fonts = {})
    {
        // The packages have to be on disk before the render page is requested below. No worker
        // package is written, and the worker test relies on that gap.
        writePackage(folder.path(), MarkdownRenderPackages::renderPackageName(), html);
        writePackage(folder.path(), MarkdownRenderPackages::mermaidPackageName(), "window.diagramLoaded = true;");
        view = std::make_unique<MarkdownWebView>(MarkdownRenderPackages({folder.path()}, testKey()), fonts, true);
        page()->loadRenderPage();
        // gtest's ASSERT macros cannot be used in a constructor, so the outcome is kept for the
        // test to assert.
        loaded = waitForLoad(*page());
    }
    MarkdownWebPage *page() const { return view->markdownPage(); }

    // Declared before the view so that it is destroyed after it, and the packages stay on disk for
    // as long as the view exists.
    QTemporaryDir folder;
    std::unique_ptr<MarkdownWebView> view;
    bool loaded = false;
};

// The value webActionsOf gives for a separator, so lists of expected entries can be written with
// it.
constexpr WebAction separator = QWebEnginePage::NoWebAction;

// Records what the engine asks for on a profile, before the page's own
// interceptor decides.
class RequestRecorder final : public QWebEngineUrlRequestInterceptor {
public:
    // The info object is meant for use during this call, so address and type are copied out.
    // Nothing is blocked or redirected here.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        requests.append({info.requestUrl(), info.resourceType()});
    }
    QList<std::pair<QUrl, QWebEngineUrlRequestInfo::ResourceType>> requests;
};

// What became of new Worker(address) on the page, as compact JSON:
// {"thrown":...} for a refusal at once, {"error":true} for an error event,
// {"started":true} when none came within two seconds. A worker script the
// engine cannot fetch or may not run fires its error event as soon as the
// refusal is known.
std::string startWorker(QWebEnginePage &page, const QUrl &address)
{
    // The first call of resolve wins: after an error event the timer still fires, but its result
    // is ignored. When new Worker throws, the exception leaves the promise's function and rejects
    // the promise, which is where a thrown result begins. The address is pasted between single
    // quotes without escaping, so it must not contain one.
    const QJsonObject outcome = awaitObject(page, uR"(new Promise(function (resolve) {
  var worker = new Worker('%1');
  worker.onerror = function (event) { event.preventDefault(); resolve({ error: true }); };
  setTimeout(function () { worker.terminate(); resolve({ started: true }); }, 2000);
}))"_s.arg(address.toString()));
    // The compact form has no spaces or line breaks, so callers can compare the outcome with a
    // literal such as {"started":true}.
    return QJsonDocument(outcome).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

TEST(WebPageTests, onceReadyMainFrameNavigationsAreRefusedAndReported)
{
    LoadedView loaded;
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(page.url()));
    page.setRendererReady(true);
    QSignalSpy blocked(&page, &MarkdownWebPage::navigationBlocked);

    page.load(url(u"https://example.com/away"));
    // The signal may already have arrived, and wait() reacts just to a new one, so the spy is
    // checked first. Without that check the test could sit out the 20 seconds and fail although
    // the signal came.
    ASSERT_TRUE(!blocked.isEmpty() || blocked.wait(20000));
    // takeFirst also removes the entry, so the next check cannot be satisfied by this report.
    EXPECT_EQ(blocked.takeFirst(), QVariantList({u"https://example.com/away"_s, u"https"_s}));

    // The trailing true makes the script's value a plain boolean instead of the assigned address.
    evaluate(page, u"location.href = 'http://example.org/script?q=1'; true"_s);
    ASSERT_TRUE(!blocked.isEmpty() || blocked.wait(20000));
    EXPECT_EQ(blocked.takeFirst(), QVariantList({u"http://example.org/script?q=1"_s, u"http"_s}));
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(page.url()));
    // The probe function still being there shows that the refused navigations did not unload the
    // document.
    EXPECT_TRUE(evaluate(page, u"typeof window.probe === 'function'"_s).toBool());

    // The exception to the rule: about:blank loads even once ready, and no report is made of it.
    EXPECT_EQ(loadAndGetErrorCode(page, url(u"about:blank")), 0);
    EXPECT_EQ(evaluate(page, u"location.href"_s).toString(), u"about:blank"_s);
    EXPECT_TRUE(blocked.isEmpty());
}

TEST(WebPageTests, beforeReadyThePagesOwnLoadsProceed)
{
    LoadedView loaded;
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    QSignalSpy blocked(&page, &MarkdownWebPage::navigationBlocked);
    // The angle brackets check the escaping. Put into the page as they are, "<badly>" would be
    // read as a tag and be missing from textContent.
    page.showFallbackPage(u"It broke <badly>"_s);
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_EQ(evaluate(page, u"document.querySelector('small').textContent"_s).toString(), u"It broke <badly>"_s);
    page.loadRenderPage();
    ASSERT_TRUE(waitForLoad(page));
    // setRendererReady(true) is not called in this test, so neither the fallback page nor the way
    // back to the render page may count as a blocked navigation.
    EXPECT_TRUE(blocked.isEmpty());
}

TEST(WebPageTests, windowsAreNeverOpenedAndOnceReadyAreReported)
{
    LoadedView loaded;
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    EXPECT_EQ(evaluate(page, u"window.open('https://example.com/w') === null"_s).toBool(), true);

    // Even where the settings let a script ask for a window.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    page.setRendererReady(true);
    QSignalSpy blocked(&page, &MarkdownWebPage::navigationBlocked);
    evaluate(page, u"window.open('https://example.com/w2'); true"_s);
    ASSERT_TRUE(!blocked.isEmpty() || blocked.wait(20000));
    // A refused window is reported through the same signal and with the same two values as a
    // refused navigation.
    EXPECT_EQ(blocked.takeFirst(), QVariantList({u"https://example.com/w2"_s, u"https"_s}));
    EXPECT_TRUE(MarkdownWebPage::isRenderPageUrl(page.url()));
}

TEST(WebPageTests, noOtherDocumentEverLoadsInTheMainFrame)
{
    // Declared before the view, so the copied font file is still there for as long as the page may
    // ask for it.
    QTemporaryDir fonts;
    LoadedView loaded(probePage(),
                      {MarkdownFont(u"Test Sans"_s, QUrl::fromLocalFile(copyTestFont(fonts, u"a.ttf"_s)), u"400"_s,
                                    u"normal"_s, std::nullopt)});
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    // Not ready yet, so the navigation rule lets these through; the
    // interceptor still refuses them (net::ERR_BLOCKED_BY_CLIENT).
    for (const char16_t *address : {u"https://example.com/", u"file:///etc/hostname",
                                    u"kyv-resource://render/mermaid.min.js", u"kyv-font://font/0"}) {
        // The last two addresses name things the scheme handlers do serve. They are refused
        // because they are asked for as a document of the main frame.
        EXPECT_EQ(loadAndGetErrorCode(page, url(address)), -20) << QString::fromUtf16(address).toStdString();
        EXPECT_NE(evaluate(page, u"location.href"_s).toString(), QString::fromUtf16(address));
    }
    // The refusals must leave the page usable: the render page still loads and is recognised,
    // until the fallback page takes its place.
    EXPECT_EQ(loadAndGetErrorCode(page, MarkdownRenderKit::renderPageUrl()), 0);
    EXPECT_TRUE(page.isShowingRenderPage());
    page.showFallbackPage(u"unavailable"_s);
    ASSERT_TRUE(waitForLoad(page));
    EXPECT_FALSE(page.isShowingRenderPage());
}

TEST(WebPageTests, theBridgeChannelStaysWithTheRenderPageThroughReloads)
{
    LoadedView loaded;
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    QWebChannel channel;
    page.setBridgeChannel(&channel, QWebEngineScript::MainWorld);
    // The typeof check comes first because naming an undefined qt would throw. The double negation
    // turns the transport object into a boolean that evaluate() can return.
    const QString hasTransport = u"typeof qt === 'object' && !!qt.webChannelTransport"_s;
    // The channel is set once, before these loads. Each load creates a new document with a fresh
    // script world, so the transport has to be put in place again each time; a single load would
    // not show that.
    for (int load = 0; load < 3; ++load) {
        page.loadRenderPage();
        ASSERT_TRUE(waitForLoad(page));
        EXPECT_TRUE(page.isShowingRenderPage());
        EXPECT_TRUE(evaluate(page, hasTransport).toBool()) << "load " << load;
    }
}

TEST(WebPageTests, theInterceptorLetsThroughOnlyWhatThePageNeeds)
{
    QTemporaryDir fonts;
    LoadedView loaded(probePage(),
                      {MarkdownFont(u"Test Sans"_s, QUrl::fromLocalFile(copyTestFont(fonts, u"a.ttf"_s)), u"400"_s,
                                    u"normal"_s, std::nullopt)});
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebPage &page = *loaded.page();
    // Served, and readable without the interceptor (see the scheme tests),
    // but not to a page's own requests.
    EXPECT_TRUE(awaitObject(page, u"probe('kyv-resource://render/mermaid.min.js')"_s).value(u"error"_s).toBool());
    EXPECT_TRUE(awaitObject(page, u"probe('kyv-font://font/0')"_s).value(u"error"_s).toBool());
    // Each of the three promises resolves to true or false and does not reject, so one failure
    // cannot hide the other results. The script and the font are now requested in the way a page
    // uses them, as a script element and a font face, where the fetches above were refused.
    // diagramLoaded is set by the package text that LoadedView wrote, so true means the script ran
    // and did not merely arrive.
    const QJsonObject allowed = awaitObject(page, uR"(Promise.all([
  new Promise(function (resolve) {
    var script = document.createElement('script');
    script.src = 'kyv-resource://render/mermaid.min.js';
    script.onload = function () { resolve(window.diagramLoaded === true); };
    script.onerror = function () { resolve(false); };
    document.head.append(script);
  }),
  new FontFace('Probe', 'url(kyv-font://font/0)').load().then(function () { return true; }, function () { return false; }),
  new Promise(function (resolve) {
    var image = new Image();
    image.onload = function () { resolve(true); };
    image.onerror = function () { resolve(false); };
    image.src = 'kyv-resource://render/page.html';
  })
]).then(function (r) { return { script: r[0], font: r[1], resourceAsImage: r[2] }; }))"_s);
    EXPECT_TRUE(allowed.value(u"script"_s).toBool());
    EXPECT_TRUE(allowed.value(u"font"_s).toBool());
    EXPECT_FALSE(allowed.value(u"resourceAsImage"_s).toBool());
}

TEST(WebPageTests, theRenderPageStartsItsParsingWorkerAndNoOtherScript)
{
    // Takes the standard packages and not those of LoadedView, because the real page's own policy
    // and the real worker are what is tested.
    MarkdownWebView view(MarkdownRenderPackages::standard(), {}, true);
    MarkdownWebPage &page = *view.markdownPage();
    RequestRecorder recorder;
    // Set before the load, so the recorder also sees the requests the page makes while it starts.
    page.profile()->setUrlRequestInterceptor(&recorder);
    page.loadRenderPage();
    ASSERT_TRUE(waitForLoad(page));

    using Type = QWebEngineUrlRequestInfo::ResourceType;
    EXPECT_EQ(startWorker(page, MarkdownRenderKit::workerScriptUrl()), R"({"started":true})");
    // A start without an error event is not enough: the request must also have been made with the
    // worker type, the one the interceptor allows for this address.
    EXPECT_TRUE(recorder.requests.contains(std::pair(MarkdownRenderKit::workerScriptUrl(), Type::ResourceTypeWorker)));
    // Served as a script, but the page's own policy refuses it as a worker
    // at once, before anything is fetched.
    const std::string diagram = startWorker(page, MarkdownRenderKit::diagramScriptUrl());
    EXPECT_TRUE(diagram.starts_with(R"({"thrown":"SecurityError)")) << diagram;
    EXPECT_FALSE(
        recorder.requests.contains(std::pair(MarkdownRenderKit::diagramScriptUrl(), Type::ResourceTypeWorker)));
    // The recorder was declared after the view and is destroyed before it. Without this reset the
    // profile would keep a pointer to a dead object while the view is being taken down.
    page.profile()->setUrlRequestInterceptor(nullptr);

    // Without its package the worker fails to start and the page hears of it.
    LoadedView withoutWorker(MarkdownRenderPackages::standard().renderPageHtml().toUtf8());
    ASSERT_TRUE(withoutWorker.loaded);
    EXPECT_EQ(startWorker(*withoutWorker.page(), MarkdownRenderKit::workerScriptUrl()), R"({"error":true})");
}

TEST(WebViewTests, theContextMenuKeepsOnlyWhatCannotLeaveTheDocument)
{
    // The loaded flag is not asserted, because the menus are filled by hand and the page is needed
    // just for its actions.
    LoadedView loaded;
    const QWebEnginePage &page = *loaded.page();
    struct Case {
        QList<WebAction> items;
        QList<WebAction> expected;
    };
    // Entries that navigate, download, save, show the source or inspect are removed; copying and
    // selecting stay. The separators are tidied as well, with none left at either end and no two
    // in a row. In the third case Copy and SelectAll survive; of the four separators the outer two
    // go and the two around the removed download entry become one.
    const Case cases[] = {
        {{QWebEnginePage::OpenLinkInThisWindow, separator, QWebEnginePage::CopyLinkToClipboard, separator, separator,
          QWebEnginePage::Reload},
         {QWebEnginePage::CopyLinkToClipboard}},
        {{QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload, separator, QWebEnginePage::ViewSource,
          QWebEnginePage::SavePage},
         {}},
        {{separator, QWebEnginePage::Copy, separator, QWebEnginePage::DownloadImageToDisk, separator,
          QWebEnginePage::SelectAll, separator},
         {QWebEnginePage::Copy, separator, QWebEnginePage::SelectAll}},
        {{QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::DownloadLinkToDisk,
          QWebEnginePage::CopyImageToClipboard, QWebEnginePage::CopyImageUrlToClipboard,
          QWebEnginePage::DownloadMediaToDisk, separator, QWebEnginePage::InspectElement},
         {QWebEnginePage::CopyImageToClipboard, QWebEnginePage::CopyImageUrlToClipboard}},
    };
    for (const Case &c : cases) {
        QMenu menu;
        fill(menu, page, c.items);
        MarkdownWebView::trimContextMenu(menu, page);
        EXPECT_EQ(webActionsOf(menu, page), c.expected);
    }
}

TEST(WebViewTests, withScrollingOffTheEnclosingViewScrollsInsteadOfThePage)
{
    const QByteArray tall = "<!doctype html><html><body style=\"margin:0\"><div style=\"height:6000px\">tall</div>"
                            "</body></html>";
    LoadedView loaded(tall);
    ASSERT_TRUE(loaded.loaded);
    QScrollArea area;
    area.resize(400, 300);
    auto *content = new QWidget;
    // The content is 3000 high in an area of 300, and the page is 6000 high in a view of 1000.
    // Both could scroll, so the setting alone decides which of them does.
    content->setFixedSize(380, 3000);
    // Released because the content widget becomes the parent and deletes the view. If the
    // unique_ptr kept it, the view would be deleted twice.
    MarkdownWebView *view = loaded.view.release();
    view->setParent(content);
    view->setGeometry(0, 0, 380, 1000);
    area.setWidget(content);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Input goes to the view's focus proxy, the inner widget that passes events on to the engine,
    // and not to the view itself.
    QWidget *target = view->focusProxy();
    ASSERT_NE(target, nullptr);
    MarkdownWebPage &page = *view->markdownPage();
    // A wheel that arrives before the page's first frames is held by the
    // engine and blocks every later one.
    ASSERT_TRUE(waitForFrames(page));

    // Sends one wheel notch towards the user, which scrolls down: 120 is Qt's angle delta for a
    // usual notch, and a negative y means downwards.
    const auto wheel = [&] {
        const QPointF position(50, 50);
        QWheelEvent event(position, target->mapToGlobal(position), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    };

    view->setScrollEnabled(false);
    wheel();
    // No wait is needed: sendEvent returns after delivery, and a wheel the page does not take
    // travels up the parents to the scroll area within that call.
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(evaluate(page, u"window.scrollY"_s).toInt(), 0);

    view->setScrollEnabled(true);
    // The area has already moved by now, so its position is remembered and compared, not expected
    // to be zero.
    const int outer = area.verticalScrollBar()->value();
    wheel();
    // The engine scrolls the page some time after the event was delivered, so scrollY is polled
    // for up to 20 seconds.
    ScrivletTest::waitFor([&] { return evaluate(page, u"window.scrollY"_s).toInt() != 0; }, 20000);
    EXPECT_GT(evaluate(page, u"window.scrollY"_s).toInt(), 0);
    EXPECT_EQ(area.verticalScrollBar()->value(), outer);
}

TEST(WebViewTests, aRightClickOnALinkOffersNoWayToFollowIt)
{
    LoadedView loaded("<!doctype html><html><body style=\"margin:0\"><a href=\"https://example.com/\" "
                      "style=\"display:block;width:300px;height:200px\">a link</a></body></html>");
    ASSERT_TRUE(loaded.loaded);
    MarkdownWebView &view = *loaded.view;
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *target = view.focusProxy();
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(waitForFrames(*view.markdownPage()));

    // The link is a block of 300 by 200 at the page's corner, so a click at 50, 50 lands on it.
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(50, 50));
    QMenu *menu = nullptr;
    // The menu opens only after the engine has handled the click, so the active popup is polled.
    // The assignment inside the condition keeps the menu that was found for the checks below.
    ScrivletTest::waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                          20000);
    ASSERT_NE(menu, nullptr);
    const QList<WebAction> items = webActionsOf(*menu, *view.page());
    // Besides checking that copying stays possible, this shows that the click hit the link, so the
    // absences below are not those of a plain page menu.
    EXPECT_TRUE(items.contains(QWebEnginePage::CopyLinkToClipboard));
    for (const WebAction gone :
         {QWebEnginePage::OpenLinkInThisWindow, QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
          QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload,
          QWebEnginePage::ViewSource, QWebEnginePage::SavePage})
        EXPECT_FALSE(items.contains(gone)) << int(gone);
    // constFirst and constLast need a list that is not empty, and items has one element for each
    // entry of the menu.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(menu->actions().constFirst()->isSeparator());
    EXPECT_FALSE(menu->actions().constLast()->isSeparator());
    // Closed before the view goes away, so that no popup is left open for a later test to find.
    menu->close();
}
