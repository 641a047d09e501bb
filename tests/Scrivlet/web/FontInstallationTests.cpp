#include "WebEngineTestSupport.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/style/MarkdownFont.h>
#include <Scrivlet/web/MarkdownFontInstallation.h>
#include <Scrivlet/web/MarkdownFontSchemeHandler.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using namespace ScrivletTest;

namespace {

MarkdownFont face(const QString &family, const QString &path, std::optional<QString> range = std::nullopt)
{
    return MarkdownFont(family, QUrl::fromLocalFile(path), u"400"_s, u"normal"_s, std::move(range));
}

QString facesJson(const QString &script)
{
    const auto match = QRegularExpression(u"var faces = (\\[.*\\]);"_s).match(script);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The faces the install script added, as the document reports them after
// asking each one to load.
QJsonObject loadedFaces(QWebEnginePage &page)
{
    return awaitObject(page, uR"((function () {
  var faces = Array.from(document.fonts).filter(function (f) { return /^"?Test /.test(f.family); });
  return Promise.allSettled(faces.map(function (f) { return f.load(); })).then(function () {
    var result = {};
    faces.forEach(function (f) {
      result[f.family.replace(/"/g, '')] = { status: f.status, display: f.display, range: f.unicodeRange,
                                            weight: f.weight, style: f.style };
    });
    return result;
  });
})())"_s);
}

} // namespace

TEST(FontInstallationTests, noFontsInstallNeitherHandlerNorScript)
{
    QWebEngineProfile profile;
    MarkdownFontInstallation::install({}, profile);
    EXPECT_EQ(profile.urlSchemeHandler(MarkdownRenderKit::fontScheme()), nullptr);
    EXPECT_TRUE(profile.scripts()->toList().isEmpty());
}

TEST(FontInstallationTests, fontsInstallTheHandlerAndAMainFrameScriptAtDocumentCreation)
{
    QWebEngineProfile profile;
    const QList<MarkdownFont> fonts{face(u"Test A"_s, u"/fonts/a.ttf"_s), face(u"Test B"_s, u"/fonts/b.otf"_s)};
    MarkdownFontInstallation::install(fonts, profile);
    const auto *handler
        = qobject_cast<const MarkdownFontSchemeHandler *>(profile.urlSchemeHandler(MarkdownRenderKit::fontScheme()));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->fonts(), fonts);
    const QList<QWebEngineScript> scripts = profile.scripts()->find(MarkdownFontInstallation::scriptName());
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0].injectionPoint(), QWebEngineScript::DocumentCreation);
    EXPECT_FALSE(scripts[0].runsOnSubFrames());
    EXPECT_EQ(scripts[0].sourceCode(), MarkdownFontInstallation::script(fonts));
}

TEST(FontInstallationTests, theScriptListsTheFacesInOrderWithSortedKeys)
{
    const QString script = MarkdownFontInstallation::script(
        {face(u"Test Serif"_s, u"/f/serif.ttf"_s), face(u"Test CJK"_s, u"/f/cjk.otf"_s, MarkdownFont::cjkRange())});
    EXPECT_EQ(facesJson(script),
              uR"j([{"family":"Test Serif","src":"url(\"kyv-font://font/0\")","style":"normal","weight":"400"},)j"
              uR"j({"family":"Test CJK","src":"url(\"kyv-font://font/1\")","style":"normal","unicodeRange":")j"_s
                  + MarkdownFont::cjkRange() + uR"j(","weight":"400"}])j"_s);
    EXPECT_TRUE(script.contains(u"if (!document.fonts || typeof FontFace !== 'function') return;"_s));
    EXPECT_TRUE(script.contains(u"display: 'block'"_s));
}

TEST(FontInstallationTests, theRenderPageLoadsEveryFaceAndSkipsOneWhoseFileIsGone)
{
    QTemporaryDir folder;
    const QList<MarkdownFont> fonts{
        face(u"Test Sans"_s, copyTestFont(folder, u"sans.ttf"_s)),
        face(u"Test CJK"_s, copyTestFont(folder, u"cjk.ttf"_s), MarkdownFont::cjkRange()),
        face(u"Test Gone"_s, copyTestFont(folder, u"gone.ttf"_s)),
    };
    ASSERT_TRUE(QFile::remove(fonts[2].url.toLocalFile()));
    MarkdownWebView view(MarkdownRenderPackages::standard(), fonts, true);
    view.markdownPage()->loadRenderPage();
    ASSERT_TRUE(waitForLoad(*view.markdownPage()));

    const QJsonObject faces = loadedFaces(*view.markdownPage());
    EXPECT_EQ(faces.size(), 3);
    const QJsonObject sans = faces.value(u"Test Sans"_s).toObject();
    EXPECT_EQ(sans.value(u"status"_s).toString(), u"loaded"_s);
    EXPECT_EQ(sans.value(u"display"_s).toString(), u"block"_s);
    EXPECT_EQ(sans.value(u"weight"_s).toString(), u"400"_s);
    EXPECT_EQ(sans.value(u"style"_s).toString(), u"normal"_s);
    EXPECT_EQ(sans.value(u"range"_s).toString(), u"U+0-10FFFF"_s);
    const QJsonObject cjk = faces.value(u"Test CJK"_s).toObject();
    EXPECT_EQ(cjk.value(u"status"_s).toString(), u"loaded"_s);
    EXPECT_TRUE(cjk.value(u"range"_s).toString().contains(u"U+4E00-9FFF"_s, Qt::CaseInsensitive));
    EXPECT_EQ(faces.value(u"Test Gone"_s).toObject().value(u"status"_s).toString(), u"error"_s);
}

// A face marked to preload is loaded by the time the page has loaded, with
// no text asking for it; the others wait for text that uses them. One whose
// file is gone fails quietly and leaves the page as it was.
TEST(FontInstallationTests, aPreloadedFaceLoadsBeforeAnyTextAsksForIt)
{
    QTemporaryDir folder;
    QList<MarkdownFont> fonts{
        face(u"Test Early"_s, copyTestFont(folder, u"early.ttf"_s)),
        face(u"Test Late"_s, copyTestFont(folder, u"late.ttf"_s)),
        face(u"Test Gone"_s, copyTestFont(folder, u"gone.ttf"_s)),
    };
    fonts[0].preload = true;
    fonts[2].preload = true;
    ASSERT_TRUE(QFile::remove(fonts[2].url.toLocalFile()));
    MarkdownWebView view(MarkdownRenderPackages::standard(), fonts, true);
    view.markdownPage()->loadRenderPage();
    ASSERT_TRUE(waitForLoad(*view.markdownPage()));

    const QJsonObject statuses = awaitObject(*view.markdownPage(), uR"((function () {
  var faces = Array.from(document.fonts).filter(function (f) { return /^"?Test /.test(f.family); });
  var early = faces.filter(function (f) { return /Early/.test(f.family); })[0];
  var gone = faces.filter(function (f) { return /Gone/.test(f.family); })[0];
  // Waits on the preloads only; asking any face to load would load it.
  return Promise.allSettled([early.loaded, gone.loaded]).then(function () {
    var result = {};
    faces.forEach(function (f) { result[f.family.replace(/"/g, '')] = f.status; });
    return result;
  });
})())"_s);
    EXPECT_EQ(statuses.value(u"Test Early"_s).toString(), u"loaded"_s);
    EXPECT_EQ(statuses.value(u"Test Late"_s).toString(), u"unloaded"_s);
    EXPECT_EQ(statuses.value(u"Test Gone"_s).toString(), u"error"_s);
}
