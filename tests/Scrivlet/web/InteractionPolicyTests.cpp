/*
 * Pins down what may happen when a link or image is tapped, or when the page asks to navigate or
 * fetch something, without loading a page in the web engine. Most tests are tables: a row holds an
 * input and its expected outcome, and one loop runs the rows and prints the input of a row that
 * fails. Tap messages go in as JSON text through payload(), options mostly come from with(), and
 * describe() flattens the resulting action into a line that compares as a plain string. The tap
 * tests create a DesktopUrlRecorder first, whose opened list then shows which addresses went to
 * the desktop and in which order.
 */
#include "DesktopUrlRecorder.h"

#include <Scrivlet/web/MarkdownInteractionOptions.h>
#include <Scrivlet/web/MarkdownInteractionPolicy.h>
#include <Scrivlet/web/MarkdownInteractionRules.h>
#include <Scrivlet/web/MarkdownLinkOpener.h>
#include <Scrivlet/web/MarkdownRequestInterceptor.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using Policy = MarkdownInteractionPolicy;
using Kind = MarkdownRenderAction::Kind;
using Type = QWebEngineUrlRequestInfo::ResourceType;

namespace {

// Text that does not parse as a JSON object yields an empty object, because fromJson then returns
// a null document. A typo in a table row therefore behaves like {} and raises no error of its own.
QJsonObject payload(const char *json) { return QJsonDocument::fromJson(json).object(); }

// Shortens the options to the two policies and fixes the last constructor argument to true, which
// webViewConfig() reports as codeCopy. The default scheme set has to equal that of the presets,
// because presetsAndWhatThePageIsTold compares automatic() and manual() with the result.
MarkdownInteractionOptions with(Policy links, Policy images,
                                QSet<QString> schemes = {u"http"_s, u"https"_s, u"mailto"_s})
{
    return MarkdownInteractionOptions(links, images, schemes, true);
}

// An action as one comparable line: its kind and its payload.
std::string describe(const std::optional<MarkdownRenderAction> &action)
{
    // "nothing" and "other" stay apart: the first means that no action came back, the last that
    // one did but is none of the five kinds tested here.
    if (!action)
        return "nothing";
    if (const auto *a = action->as<MarkdownRenderAction::LinkTapped>())
        return "linkTapped " + a->url.toString().toStdString();
    if (const auto *a = action->as<MarkdownRenderAction::DidOpenLink>())
        return "didOpenLink " + a->url.toString().toStdString();
    // The address is text here, not a QUrl as in the other kinds, so one that cannot be parsed
    // still shows as it was written. The brackets make empty text visible: an empty href gives
    // "linkBlocked [] []".
    if (const auto *a = action->as<MarkdownRenderAction::LinkBlocked>())
        return "linkBlocked [" + a->url.toStdString() + "] [" + a->scheme.toStdString() + "]";
    // The address is optional for this kind. A tap whose source gives no usable address is still
    // an action and shows as "(none)".
    if (const auto *a = action->as<MarkdownRenderAction::ImageTapped>())
        return "imageTapped " + (a->url ? a->url->toString().toStdString() : std::string("(none)"));
    if (const auto *a = action->as<MarkdownRenderAction::DidPresentImage>())
        return "didPresentImage " + a->url.toString().toStdString();
    return "other";
}

} // namespace

TEST(InteractionPolicyTests, rawValuesAreTheCaseNamesExactly)
{
    EXPECT_EQ(Policy(Policy::automatic).rawValue(), u"automatic"_s);
    EXPECT_EQ(Policy(Policy::handledByHost).rawValue(), u"handledByHost"_s);
    EXPECT_EQ(Policy(Policy::disabled).rawValue(), u"disabled"_s);
    EXPECT_EQ(Policy::fromRawValue(u"handledByHost"_s), Policy::handledByHost);
    // Parsing is exact: a different letter case, empty text and an unknown word are turned away
    // and not mapped to a default policy.
    for (const char16_t *other : {u"Automatic", u"handledbyhost", u"", u"none"})
        EXPECT_FALSE(Policy::fromRawValue(QString::fromUtf16(other))) << QString::fromUtf16(other).toStdString();
    EXPECT_EQ(qHash(Policy(Policy::disabled)), qHash(u"disabled"_s));
}

TEST(InteractionOptionsTests, schemesAreLowercasedByTheInitialiserOnly)
{
    // Three entries become two, because HTTPS and https fall together once they are lowercased.
    MarkdownInteractionOptions options(Policy::automatic, Policy::automatic, {u"HTTPS"_s, u"https"_s, u"Mailto"_s},
                                       false);
    EXPECT_EQ(options.allowedLinkSchemes, QSet<QString>({u"https"_s, u"mailto"_s}));
    // Assigning the field later bypasses the lowercasing, so HTTP stays in the set as written. It
    // then matches nothing, since QUrl lowercases the scheme while parsing: even an address
    // written with HTTP is looked up as http.
    options.allowedLinkSchemes = {u"HTTP"_s};
    EXPECT_EQ(options.allowedLinkSchemes, QSet<QString>({u"HTTP"_s}));
    EXPECT_FALSE(options.allowsLinkScheme(QUrl(u"http://example.com"_s)));
    EXPECT_FALSE(options.allowsLinkScheme(QUrl(u"HTTP://example.com"_s)));
}

TEST(InteractionOptionsTests, presetsAndWhatThePageIsTold)
{
    const auto &automatic = MarkdownInteractionOptions::automatic();
    EXPECT_EQ(automatic, with(Policy::automatic, Policy::automatic));
    // Both calls must return the same object, not two equal copies.
    EXPECT_EQ(&automatic, &MarkdownInteractionOptions::automatic());
    EXPECT_EQ(MarkdownInteractionOptions::manual(), with(Policy::handledByHost, Policy::handledByHost));
    EXPECT_EQ(MarkdownInteractionOptions::manual().webViewConfig(),
              payload(R"j({"links":"handledByHost","images":"handledByHost","codeCopy":true})j"));
    // The scheme set is not passed on to the page: ftp goes in, and the expected object holds
    // links, images and codeCopy alone.
    EXPECT_EQ(MarkdownInteractionOptions(Policy::disabled, Policy::automatic, {u"ftp"_s}, false).webViewConfig(),
              payload(R"j({"links":"disabled","images":"automatic","codeCopy":false})j"));
    // Differs from the preset in the scheme set alone, so the comparison must take that set into
    // account.
    EXPECT_NE(with(Policy::automatic, Policy::automatic, {u"http"_s}), automatic);
}

TEST(InteractionOptionsTests, linkSchemesAndPreviewableImages)
{
    const auto &options = MarkdownInteractionOptions::automatic();
    struct Case {
        const char16_t *url;
        bool link;
        bool image;
    };
    // Links and images are judged by different sets. A mailto address may be followed but is no
    // picture, a data address holding a PNG may be previewed but not followed, and http and https
    // pass as both. Letter case makes no difference, and an address without a scheme, relative or
    // empty, fails both checks.
    const Case cases[] = {
        {u"http://example.com/a", true, true},        {u"HTTPS://example.com/a", true, true},
        {u"mailto:someone@example.com", true, false}, {u"data:image/png;base64,AAAA", false, true},
        {u"DATA:image/png;base64,AAAA", false, true}, {u"file:///etc/passwd", false, false},
        {u"javascript:alert(1)", false, false},       {u"kyv-resource://render/page.html", false, false},
        {u"relative/path.png", false, false},         {u"", false, false},
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromUtf16(c.url));
        EXPECT_EQ(options.allowsLinkScheme(url), c.link) << url.toString().toStdString();
        EXPECT_EQ(MarkdownInteractionRules::isPreviewableImageUrl(url), c.image) << url.toString().toStdString();
    }
}

// interceptedNavigation returns nothing when a navigation may go on, and the address and scheme to
// report when it is refused. In these rows a refusal needs three things together: the page is
// ready, the main frame is meant, and the address is neither empty nor about:blank. The same kind
// of https address thus passes before ready, and passes in a sub frame afterwards.
TEST(InteractionRulesTests, navigationsAfterReadyNeverLeaveTheDocument)
{
    struct Case {
        bool ready;
        bool mainFrame;
        const char16_t *url;
        const char *blocked; // url, scheme; nullptr: allowed
        const char *scheme;
    };
    // The reported address is in encoded form, so the space in "a b" comes back as %20. Once
    // ready, even the render page's own address is refused. A relative address is reported with an
    // empty scheme.
    const Case cases[] = {
        {false, true, u"https://example.com/", nullptr, nullptr},
        {false, true, u"kyv-resource://render/page.html", nullptr, nullptr},
        {true, true, u"about:blank", nullptr, nullptr},
        {true, true, u"", nullptr, nullptr},
        {true, false, u"https://example.com/frame", nullptr, nullptr},
        {true, true, u"https://example.com/a b", "https://example.com/a%20b", "https"},
        {true, true, u"kyv-resource://render/page.html", "kyv-resource://render/page.html", "kyv-resource"},
        {true, true, u"data:text/html,hi", "data:text/html,hi", "data"},
        {true, true, u"relative", "relative", ""},
    };
    for (const Case &c : cases) {
        const auto blocked
            = MarkdownInteractionRules::interceptedNavigation(c.ready, c.mainFrame, QUrl(QString::fromUtf16(c.url)));
        const std::string label = QString::fromUtf16(c.url).toStdString();
        if (!c.blocked) {
            EXPECT_FALSE(blocked) << label;
            continue;
        }
        // Asserted, not just expected, because the next two checks dereference the optional.
        ASSERT_TRUE(blocked) << label;
        EXPECT_EQ(blocked->url, QString::fromUtf8(c.blocked)) << label;
        EXPECT_EQ(blocked->scheme, QString::fromUtf8(c.scheme)) << label;
    }
}

TEST(InteractionRulesTests, linkTapsFollowThePolicyAndTheSchemeSet)
{
    // Has to exist before the first tap, because rows with the automatic policy open their link.
    // The whole table shares this one recorder.
    ScrivletTest::DesktopUrlRecorder desktop;
    const auto automatic = with(Policy::automatic, Policy::disabled);
    const auto host = with(Policy::handledByHost, Policy::disabled);
    const auto off = with(Policy::disabled, Policy::automatic);
    struct Case {
        // A reference, so the three option objects above must outlive the table.
        const MarkdownInteractionOptions &options;
        const char *payload;
        std::string expected;
    };
    // The policy is decided first: with links disabled even a file address gives nothing, not a
    // block. The scheme comes next, so handledByHost still blocks a file address. An href that is
    // absent or not a string gives nothing, while an empty string counts as a link and is blocked
    // without a scheme. Blocked links keep their written form, such as JavaScript with its
    // capitals, whereas opened ones are parsed, which turns HTTP and Example.com into lower case.
    const Case cases[] = {
        {automatic, R"j({"href":"https://example.com/a","text":"A"})j", "didOpenLink https://example.com/a"},
        {automatic, R"j({"href":"HTTP://Example.com/b"})j", "didOpenLink http://example.com/b"},
        {automatic, R"j({"href":"mailto:someone@example.com"})j", "didOpenLink mailto:someone@example.com"},
        {automatic, R"j({"href":"file:///etc/passwd"})j", "linkBlocked [file:///etc/passwd] [file]"},
        {automatic, R"j({"href":"JavaScript:alert(1)"})j", "linkBlocked [JavaScript:alert(1)] [JavaScript]"},
        {automatic, R"j({"href":"http://exa mple.com"})j", "linkBlocked [http://exa mple.com] []"},
        {automatic, R"j({"href":"no-scheme/here"})j", "linkBlocked [no-scheme/here] []"},
        {automatic, R"j({"href":""})j", "linkBlocked [] []"},
        {automatic, R"j({"href":7})j", "nothing"},
        {automatic, R"j({"text":"no href"})j", "nothing"},
        {automatic, R"j({})j", "nothing"},
        {host, R"j({"href":"https://example.com/c"})j", "linkTapped https://example.com/c"},
        {host, R"j({"href":"file:///etc/passwd"})j", "linkBlocked [file:///etc/passwd] [file]"},
        {off, R"j({"href":"https://example.com/d"})j", "nothing"},
        {off, R"j({"href":"file:///etc/passwd"})j", "nothing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(MarkdownInteractionRules::linkTap(c.options, payload(c.payload))), c.expected) << c.payload;
    // Exactly the three automatic rows with an allowed scheme arrive here, in table order. A row
    // added to the table that opens a link has to be added to this list as well.
    EXPECT_EQ(desktop.opened,
              QList<QUrl>({QUrl(u"https://example.com/a"_s), QUrl(u"http://example.com/b"_s),
                           QUrl(u"mailto:someone@example.com"_s)}));
}

TEST(InteractionRulesTests, aLinkIsReportedOpenedOnlyWhenOpeningSucceeded)
{
    ScrivletTest::DesktopUrlRecorder desktop;
    // The host allows a scheme the opener never hands to the desktop.
    const auto options = with(Policy::automatic, Policy::automatic, {u"ftp"_s, u"https"_s});
    // ftp passes the scheme set of the options, but opening it fails. The tap must then end as a
    // block that names ftp, and not as didOpenLink.
    EXPECT_EQ(describe(MarkdownInteractionRules::linkTap(options, payload(R"j({"href":"ftp://example.com/f"})j"))),
              "linkBlocked [ftp://example.com/f] [ftp]");
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Called directly, with no options involved, the opener still applies its own limit on schemes
    // and answers false.
    EXPECT_FALSE(MarkdownLinkOpener::open(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(MarkdownLinkOpener::open(QUrl(u"kyv-resource://render/page.html"_s)));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(MarkdownLinkOpener::open(QUrl(u"https://example.com/"_s)));
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST(InteractionRulesTests, imageTapsFollowThePolicy)
{
    ScrivletTest::DesktopUrlRecorder desktop;
    const auto automatic = with(Policy::disabled, Policy::automatic);
    const auto host = with(Policy::automatic, Policy::handledByHost);
    const auto off = with(Policy::automatic, Policy::disabled);
    struct Case {
        const MarkdownInteractionOptions &options;
        const char *payload;
        std::string expected;
    };
    // Under the automatic policy an address that cannot be previewed, such as a file, falls back
    // to imageTapped, the action that handledByHost gives. Unlike a link without href, a tap
    // without a usable source is still reported: a missing one, a number and an address that does
    // not parse all end as "(none)". With the disabled policy nothing comes back.
    const Case cases[] = {
        {automatic, R"j({"src":"https://cdn.example/a.png","alt":"A"})j", "didPresentImage https://cdn.example/a.png"},
        {automatic, R"j({"src":"data:image/png;base64,AAAA"})j", "didPresentImage data:image/png;base64,AAAA"},
        {automatic, R"j({"src":"file:///tmp/a.png"})j", "imageTapped file:///tmp/a.png"},
        {automatic, R"j({"alt":"no source"})j", "imageTapped (none)"},
        {automatic, R"j({"src":"http://exa mple/a.png"})j", "imageTapped (none)"},
        {automatic, R"j({"src":3})j", "imageTapped (none)"},
        {host, R"j({"src":"https://cdn.example/a.png"})j", "imageTapped https://cdn.example/a.png"},
        {host, R"j({})j", "imageTapped (none)"},
        {off, R"j({"src":"https://cdn.example/a.png"})j", "nothing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(MarkdownInteractionRules::imageTap(c.options, payload(c.payload))), c.expected) << c.payload;
    // The host and off options allow links automatically, yet an image tap must not hand its
    // address to the desktop.
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(InteractionRulesTests, writtenSchemeKeepsTheLinksOwnLetterCase)
{
    // The scheme is taken from the raw text, because a parsed QUrl would already have lowercased
    // it. Text with no valid scheme before a colon gives an empty string: "//host/path" names
    // none, and "a b" contains a space.
    EXPECT_EQ(MarkdownInteractionRules::writtenScheme(u"FILE:///x"_s), u"FILE"_s);
    EXPECT_EQ(MarkdownInteractionRules::writtenScheme(u"Mailto:a@b.c"_s), u"Mailto"_s);
    EXPECT_EQ(MarkdownInteractionRules::writtenScheme(u"//host/path"_s), QString());
    EXPECT_EQ(MarkdownInteractionRules::writtenScheme(u"a b:c"_s), QString());
}

TEST(RequestInterceptorTests, onlyWhatTheRenderPageNeedsGoesThrough)
{
    struct Case {
        const char16_t *url;
        Type type;
        bool allowed;
    };
    // An address is allowed for a certain resource type, not as such: page.html passes as the main
    // frame but not as a script or sub frame, and render-worker.js passes as a dedicated worker
    // but not as a shared or service worker. Paths must match in full, so any/render-worker.js is
    // refused, whereas the resource scheme handler looks at the last segment. From http and https
    // addresses images alone get through.
    const Case cases[] = {
        {u"kyv-resource://render/page.html", Type::ResourceTypeMainFrame, true},
        {u"kyv-resource://render/mermaid.min.js", Type::ResourceTypeScript, true},
        {u"kyv-resource://render/mermaid.min.js", Type::ResourceTypeXhr, false},
        {u"kyv-resource://render/page.html", Type::ResourceTypeSubFrame, false},
        {u"kyv-resource://render/page.html", Type::ResourceTypeScript, false},
        {u"kyv-resource://render/mermaid.min.js", Type::ResourceTypeMainFrame, false},
        {u"kyv-resource://other/page.html", Type::ResourceTypeMainFrame, false},
        {u"kyv-resource://render/other.js", Type::ResourceTypeScript, false},
        {u"kyv-resource://render/a.png", Type::ResourceTypeImage, false},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeWorker, true},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeScript, false},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeXhr, false},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeMainFrame, false},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeSharedWorker, false},
        {u"kyv-resource://render/render-worker.js", Type::ResourceTypeServiceWorker, false},
        {u"kyv-resource://render/mermaid.min.js", Type::ResourceTypeWorker, false},
        {u"kyv-resource://render/other.js", Type::ResourceTypeWorker, false},
        {u"kyv-resource://other/render-worker.js", Type::ResourceTypeWorker, false},
        {u"kyv-resource://render/any/render-worker.js", Type::ResourceTypeWorker, false},
        {u"https://cdn.example/render-worker.js", Type::ResourceTypeWorker, false},
        {u"data:text/javascript,postMessage(1)", Type::ResourceTypeWorker, false},
        {u"blob:kyv-resource://render/1234", Type::ResourceTypeWorker, false},
        {u"kyv-font://font/0", Type::ResourceTypeFontResource, true},
        {u"kyv-font://font/0", Type::ResourceTypeXhr, false},
        {u"kyv-font://font/0", Type::ResourceTypeImage, false},
        {u"https://cdn.example/a.png", Type::ResourceTypeImage, true},
        {u"http://cdn.example/a.png", Type::ResourceTypeImage, true},
        {u"https://cdn.example/a.css", Type::ResourceTypeStylesheet, false},
        {u"https://cdn.example/a.js", Type::ResourceTypeScript, false},
        {u"https://cdn.example/", Type::ResourceTypeMainFrame, false},
        {u"https://cdn.example/", Type::ResourceTypeSubFrame, false},
        {u"https://cdn.example/api", Type::ResourceTypeXhr, false},
        {u"https://cdn.example/ping", Type::ResourceTypePing, false},
        {u"https://cdn.example/favicon.ico", Type::ResourceTypeFavicon, false},
        {u"https://cdn.example/v.mp4", Type::ResourceTypeMedia, false},
        {u"https://cdn.example/f.woff2", Type::ResourceTypeFontResource, false},
        {u"data:image/png;base64,AAAA", Type::ResourceTypeImage, true},
        {u"data:font/woff2;base64,AAAA", Type::ResourceTypeFontResource, true},
        {u"data:text/html,fallback", Type::ResourceTypeMainFrame, true},
        {u"data:text/javascript,alert(1)", Type::ResourceTypeScript, false},
        {u"data:text/html,frame", Type::ResourceTypeSubFrame, false},
        {u"about:blank", Type::ResourceTypeMainFrame, true},
        {u"file:///etc/passwd", Type::ResourceTypeImage, false},
        {u"file:///etc/passwd", Type::ResourceTypeMainFrame, false},
        {u"ftp://example.com/a.png", Type::ResourceTypeImage, false},
        {u"blob:kyv-resource://render/1234", Type::ResourceTypeImage, false},
        {u"ws://example.com/", Type::ResourceTypeSubResource, false},
    };
    for (const Case &c : cases) {
        // The numeric type is part of the message because many rows share an address, which alone
        // would not tell which row failed.
        EXPECT_EQ(MarkdownRequestInterceptor::allows(QUrl(QString::fromUtf16(c.url)), c.type), c.allowed)
            << QString::fromUtf16(c.url).toStdString() << " type " << int(c.type);
    }
}
