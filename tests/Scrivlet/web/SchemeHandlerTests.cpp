/*
 * Checks that the two custom URL schemes hand out the render page, its scripts and the font files,
 * and answer other requests with not found. The first tests call answer() on handlers that are
 * installed on no profile; the last two install them through SchemeSetup and look at what a page
 * in the web engine receives. Packages and fonts lie in a temporary folder, and some are deleted
 * or damaged after the handler was made, so a handler must not depend on having read them at
 * construction. SchemeSetup sets no request interceptor, which is why probe() can read scripts and
 * fonts here.
 */
#include "WebEngineTestSupport.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/style/MarkdownFont.h>
#include <Scrivlet/web/MarkdownFontSchemeHandler.h>
#include <Scrivlet/web/MarkdownResourceSchemeHandler.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

// net::ERR_FILE_NOT_FOUND: what the engine makes of our not-found answer.
constexpr int notFound = -6;

QUrl url(const char16_t *text) { return QUrl(QString::fromUtf16(text)); }

// A file that cannot be opened gives empty bytes, just like an empty file, so comparing a reply
// that has content with it still fails.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A profile that serves our two schemes with nothing else in the way, and a
// page of its own; the page goes first.
struct SchemeSetup {
    // Members are initialised in the order of their declaration, not of this list. The profile
    // must therefore stay the first member, since both handlers and the page are built with it.
    explicit SchemeSetup(MarkdownRenderPackages packages, QList<MarkdownFont> faces, bool diagrams = true)
        : profile(std::make_unique<QWebEngineProfile>())
        , resources(new MarkdownResourceSchemeHandler(std::move(packages), diagrams, profile.get()))
        , fonts(new MarkdownFontSchemeHandler(std::move(faces), profile.get()))
        , page(std::make_unique<QWebEnginePage>(profile.get()))
    {
        // Both schemes are installed before a test loads anything, so the very first request
        // already finds its handler.
        profile->installUrlSchemeHandler(MarkdownRenderKit::resourceScheme(), resources);
        profile->installUrlSchemeHandler(MarkdownRenderKit::fontScheme(), fonts);
    }
    // Qt WebEngine requires a profile to outlive its pages. Reverse destruction of the members
    // would do the same as long as page is declared last; the explicit reset states the rule.
    ~SchemeSetup() { page.reset(); }

    std::unique_ptr<QWebEngineProfile> profile;
    // Plain pointers that this struct does not delete. installUrlSchemeHandler takes no ownership
    // either; the handlers are created with the profile as their last argument and are needed for
    // as long as it serves requests.
    MarkdownResourceSchemeHandler *resources;
    MarkdownFontSchemeHandler *fonts;
    std::unique_ptr<QWebEnginePage> page;
};

// Faces made here share family, weight and style and differ in their file alone, so a test tells
// them apart by their position in the list.
MarkdownFont fontAt(const QString &path)
{
    return MarkdownFont(u"Test Sans"_s, QUrl::fromLocalFile(path), u"400"_s, u"normal"_s, std::nullopt);
}

} // namespace

TEST(ResourceSchemeTests, answersThePageAndItsScriptsAndNothingElse)
{
    QTemporaryDir folder;
    const MarkdownRenderPackages packages
        = makeTestPackages(folder, "window.diagram = 1;", "self.onmessage = function () {}; // caf\xc3\xa9");
    const MarkdownResourceSchemeHandler handler(packages, true);

    const auto script = handler.answer(MarkdownRenderKit::diagramScriptUrl());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->contentType(), "text/javascript; charset=utf-8");
    EXPECT_EQ(script->body(), "window.diagram = 1;");
    const auto worker = handler.answer(MarkdownRenderKit::workerScriptUrl());
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->contentType(), "text/javascript; charset=utf-8");
    // The text ends in a character of two UTF-8 bytes, so this also checks that the body is passed
    // on byte for byte.
    EXPECT_EQ(worker->body(), "self.onmessage = function () {}; // caf\xc3\xa9");
    const auto page = handler.answer(MarkdownRenderKit::renderPageUrl());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->contentType(), "text/html; charset=utf-8");
    EXPECT_EQ(page->body(), probePage());

    // Covers the right file name under a wrong or empty host, the right host without a file, near
    // misses of the file names, and the names the packages have on disk, which are not names to
    // ask for.
    for (const char16_t *refused :
         {u"kyv-resource://other/mermaid.min.js", u"kyv-resource:///mermaid.min.js", u"kyv-resource://render/",
          u"kyv-resource://render/mermaid.js", u"kyv-resource://render/MarkdownMermaidPackage.dat",
          u"kyv-resource://render", u"kyv-resource://other/render-worker.js", u"kyv-resource:///render-worker.js",
          u"kyv-resource://render/render-worker.mjs", u"kyv-resource://render/MarkdownWorkerPackage.dat"})
        EXPECT_FALSE(handler.answer(url(refused))) << QString::fromUtf16(refused).toStdString();
    // Only the last path segment names the file.
    EXPECT_TRUE(handler.answer(url(u"kyv-resource://render/any/where/mermaid.min.js")));

    // Without diagrams the page still gets its worker.
    const MarkdownResourceSchemeHandler withoutDiagrams(packages, false);
    EXPECT_FALSE(withoutDiagrams.answer(MarkdownRenderKit::diagramScriptUrl()));
    EXPECT_TRUE(withoutDiagrams.answer(MarkdownRenderKit::renderPageUrl()));
    EXPECT_TRUE(withoutDiagrams.answer(MarkdownRenderKit::workerScriptUrl()));
}

TEST(ResourceSchemeTests, packagesThatCannotBeProducedAreNotFound)
{
    QTemporaryDir folder;
    const MarkdownRenderPackages packages = makeTestPackages(folder);
    QFile::remove(QDir(folder.path()).filePath(u"MarkdownMermaidPackage.dat"_s));
    // The byte 0xff cannot occur in UTF-8, so this package exists and can be read, yet its content
    // is no text to serve as a page.
    writePackage(folder.path(), MarkdownRenderPackages::renderPackageName(), "\xff not text");
    const MarkdownResourceSchemeHandler handler(packages, true);
    EXPECT_FALSE(handler.answer(MarkdownRenderKit::diagramScriptUrl()));
    EXPECT_FALSE(handler.answer(MarkdownRenderKit::renderPageUrl()));

    // The file is back, but written with otherKey(). A package under another key must look the
    // same to the caller as a missing one.
    writePackage(folder.path(), MarkdownRenderPackages::mermaidPackageName(), "x", otherKey());
    EXPECT_FALSE(handler.answer(MarkdownRenderKit::diagramScriptUrl()));

    // The worker is our own text like the page: a sequence cut off at the
    // end is refused too.
    for (const QByteArray &notText : {QByteArray("self.x = '\xc3';"), QByteArray("self.x = 1; \xe2\x82")}) {
        // 0xc3 opens a two-byte character and e2 82 are the first two bytes of a three-byte one.
        // In the first text a quote follows where the second byte should be; the second text
        // simply ends in the middle of the character.
        writePackage(folder.path(), MarkdownRenderPackages::workerPackageName(), notText);
        EXPECT_FALSE(handler.answer(MarkdownRenderKit::workerScriptUrl())) << notText.toHex().toStdString();
    }
    writePackage(folder.path(), MarkdownRenderPackages::workerPackageName(), "self.x = 1;", otherKey());
    EXPECT_FALSE(handler.answer(MarkdownRenderKit::workerScriptUrl()));
    // Asserted, because if the file stayed in place the refusal below would still come from the
    // other key and say nothing about a missing file.
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(u"MarkdownWorkerPackage.dat"_s)));
    EXPECT_FALSE(handler.answer(MarkdownRenderKit::workerScriptUrl()));
}

TEST(FontSchemeTests, answersTheFaceAtTheLastSegmentsPosition)
{
    QTemporaryDir folder;
    const QString first = copyTestFont(folder, u"first.ttf"_s);
    const QString second = copyTestFont(folder, u"Second.TTF"_s);
    const QString third = copyTestFont(folder, u"third.otc"_s);
    const MarkdownFontSchemeHandler handler({fontAt(first), fontAt(second), fontAt(third)});

    struct Case {
        const char16_t *url;
        int face; // -1: not found
    };
    // The last segment is read as a whole number. A sign and leading zeros are accepted, so +1 and
    // 001 both mean face 1 and -0 means face 0; a space, a decimal point, a letter or a lone sign
    // makes it not found. The host and earlier segments do not count, and a slash at the end is
    // ignored. The longest number does not fit 64 bits, while 9223372036854775807 is the largest
    // signed 64-bit value and must fail as a position far past the three faces.
    const Case cases[] = {
        {u"kyv-font://font/0", 0},
        {u"kyv-font://font/1", 1},
        {u"kyv-font://font/2", 2},
        {u"kyv-font://font/+1", 1},
        {u"kyv-font://font/-0", 0},
        {u"kyv-font://font/001", 1},
        {u"kyv-font://elsewhere/1", 1},
        {u"kyv-font://font/a/b/1", 1},
        {u"kyv-font://font/1/", 1},
        {u"kyv-font://font/3", -1},
        {u"kyv-font://font/-1", -1},
        {u"kyv-font://font/x", -1},
        {u"kyv-font://font/1x", -1},
        {u"kyv-font://font/ 1", -1},
        {u"kyv-font://font/+", -1},
        {u"kyv-font://font/", -1},
        {u"kyv-font://font", -1},
        {u"kyv-font://font/1.0", -1},
        {u"kyv-font://font/99999999999999999999", -1},
        {u"kyv-font://font/9223372036854775807", -1},
    };
    // Both arrays are indexed by the face number, so they must keep the order in which the faces
    // were given to the handler.
    const QString paths[] = {first, second, third};
    // The type goes with the file suffix regardless of case: Second.TTF is still font/ttf, and
    // third.otc gets the general binary type.
    const QByteArray types[] = {"font/ttf", "font/ttf", "application/octet-stream"};
    for (const Case &c : cases) {
        const auto reply = handler.answer(url(c.url));
        const std::string label = QString::fromUtf16(c.url).toStdString();
        if (c.face < 0) {
            EXPECT_FALSE(reply) << label;
            continue;
        }
        ASSERT_TRUE(reply) << label;
        EXPECT_EQ(reply->contentType(), types[c.face]) << label;
        EXPECT_EQ(reply->body(), fileBytes(paths[c.face])) << label;
    }
}

TEST(FontSchemeTests, aFaceWhoseFileIsGoneIsNotFoundAndTheOthersStay)
{
    QTemporaryDir folder;
    const QString kept = copyTestFont(folder, u"kept.ttf"_s);
    const QString gone = copyTestFont(folder, u"gone.ttf"_s);
    const MarkdownFontSchemeHandler handler({fontAt(kept), fontAt(gone)});
    // Deleted after the handler was built, so the file has to be looked at when the request comes.
    // The list must not close up: position 1 becomes not found and position 0 keeps its face.
    ASSERT_TRUE(QFile::remove(gone));
    EXPECT_TRUE(handler.answer(url(u"kyv-font://font/0")));
    EXPECT_FALSE(handler.answer(url(u"kyv-font://font/1")));
    // Position 0 exists here, but its source is a remote address and not a local file, so there is
    // nothing to serve.
    EXPECT_FALSE(MarkdownFontSchemeHandler({MarkdownFont(u"Remote"_s, url(u"https://example.com/a.ttf"), u"400"_s,
                                                         u"normal"_s, std::nullopt)})
                     .answer(url(u"kyv-font://font/0")));
}

TEST(SchemeEngineTests, theEngineReceivesStatusTypeAndAnnouncedLength)
{
    QTemporaryDir folder;
    // size() counts bytes, and the accented letter takes two of them. A length announced in
    // characters would be one too small and fail the comparisons below.
    const QByteArray script = "window.diagramLoaded = true; // caf\xc3\xa9\n";
    const QString fontPath = copyTestFont(folder, u"face.ttf"_s);
    SchemeSetup setup(makeTestPackages(folder, script), {fontAt(fontPath), fontAt(fontPath)});
    setup.page->load(MarkdownRenderKit::renderPageUrl());
    ASSERT_TRUE(waitForLoad(*setup.page));

    // The request starts in the page's JavaScript and passes through the engine to the handler, so
    // these values are what a script sees and not what answer() returned.
    const QJsonObject diagram = awaitObject(*setup.page, u"probe('kyv-resource://render/mermaid.min.js')"_s);
    EXPECT_EQ(diagram.value(u"status"_s).toInt(), 200);
    EXPECT_EQ(diagram.value(u"type"_s).toString(), u"text/javascript; charset=utf-8"_s);
    EXPECT_TRUE(diagram.value(u"computable"_s).toBool());
    EXPECT_EQ(diagram.value(u"total"_s).toInt(), script.size());
    EXPECT_EQ(diagram.value(u"length"_s).toInt(), script.size());

    // Another origin than the page's: the font scheme answers CORS requests.
    const QJsonObject font = awaitObject(*setup.page, u"probe('kyv-font://font/1')"_s);
    const qint64 fontSize = QFileInfo(fontPath).size();
    EXPECT_EQ(font.value(u"status"_s).toInt(), 200);
    EXPECT_EQ(font.value(u"type"_s).toString(), u"font/ttf"_s);
    EXPECT_TRUE(font.value(u"computable"_s).toBool());
    EXPECT_EQ(font.value(u"total"_s).toInteger(), fontSize);
    EXPECT_EQ(font.value(u"length"_s).toInteger(), fontSize);

    // Two faces are installed, so position 2 is the first one past the end. For this and for an
    // unknown file name the script must see an error.
    EXPECT_TRUE(awaitObject(*setup.page, u"probe('kyv-font://font/2')"_s).value(u"error"_s).toBool());
    EXPECT_TRUE(awaitObject(*setup.page, u"probe('kyv-resource://render/other.js')"_s).value(u"error"_s).toBool());
}

TEST(SchemeEngineTests, everyFailureIsTheSameNotFoundAnswer)
{
    QTemporaryDir folder;
    const QString gone = copyTestFont(folder, u"gone.ttf"_s);
    MarkdownRenderPackages packages = makeTestPackages(folder);
    SchemeSetup setup(packages, {fontAt(gone)});
    // A result of 0 means the page loaded. It comes first so that the failures below are due to
    // their addresses and not to a setup that never worked.
    ASSERT_EQ(loadAndGetErrorCode(*setup.page, MarkdownRenderKit::renderPageUrl()), 0);
    ASSERT_TRUE(QFile::remove(gone));

    // Wrong hosts, an unknown name, positions out of range or not numeric, and last a valid
    // position whose file was just deleted. They must share one error code, so the cause cannot be
    // told from outside.
    const char16_t *failing[] = {
        u"kyv-resource://other/mermaid.min.js",
        u"kyv-resource://other/render-worker.js",
        u"kyv-resource://render/unknown.js",
        u"kyv-font://font/1",
        u"kyv-font://font/-1",
        u"kyv-font://font/x",
        u"kyv-font://font/0",
    };
    for (const char16_t *address : failing)
        EXPECT_EQ(loadAndGetErrorCode(*setup.page, url(address)), notFound)
            << QString::fromUtf16(address).toStdString();

    // A package that has gone, or was damaged, after the view was made.
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(u"MarkdownMermaidPackage.dat"_s)));
    EXPECT_EQ(loadAndGetErrorCode(*setup.page, MarkdownRenderKit::diagramScriptUrl()), notFound);
    writePackage(folder.path(), MarkdownRenderPackages::mermaidPackageName(), "x", otherKey());
    EXPECT_EQ(loadAndGetErrorCode(*setup.page, MarkdownRenderKit::diagramScriptUrl()), notFound);

    // This setup has a profile of its own, so its handlers do not clash with those of the first
    // setup, which is still alive.
    SchemeSetup withoutDiagrams(packages, {}, false);
    EXPECT_EQ(loadAndGetErrorCode(*withoutDiagrams.page, MarkdownRenderKit::diagramScriptUrl()), notFound);
}
