#include <PellarX/look/ReadingFonts.h>

#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The faces of a reading font as the render page reports them once each was
// asked to load: family and style to status.
QJsonObject loadedFaces(QWebEnginePage &page)
{
    page.runJavaScript(QStringLiteral(R"((function () {
  window.__faces = null;
  var faces = Array.from(document.fonts).filter(function (f) { return /Noto Serif SC|Source Serif 4/.test(f.family); });
  Promise.allSettled(faces.map(function (f) { return f.load(); })).then(function () {
    var result = {};
    faces.forEach(function (f, i) { result[i + ' ' + f.family.replace(/"/g, '') + ' ' + f.style] = f.status; });
    window.__faces = JSON.stringify(result);
  });
})())"));
    QString json;
    // An empty answer after the wait fails the caller's checks of the faces.
    [[maybe_unused]] const bool answered = QTest::qWaitFor(
        [&] {
            page.runJavaScript(QStringLiteral("window.__faces"), [&json](const QVariant &value) {
                if (value.typeId() == QMetaType::QString)
                    json = value.toString();
            });
            return !json.isEmpty();
        },
        60000);
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The engine checks every font it is given; this is where a face the build
// made wrongly would be refused. The two Chinese faces take seconds each.
TEST(ReadingFontsPage, theRenderPageLoadsEveryFaceOfTheClearFont)
{
    const auto fonts = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::clear);
    ASSERT_EQ(fonts.size(), 14);
    Scrivlet::MarkdownWebView view(Scrivlet::MarkdownRenderPackages::standard(), fonts, false);
    QSignalSpy loaded(view.markdownPage(), &QWebEnginePage::loadFinished);
    view.markdownPage()->loadRenderPage();
    ASSERT_TRUE(loaded.wait(60000));
    ASSERT_TRUE(loaded.first().first().toBool());

    const QJsonObject faces = loadedFaces(*view.markdownPage());
    ASSERT_EQ(faces.size(), 14) << QJsonDocument(faces).toJson().toStdString();
    for (auto it = faces.begin(); it != faces.end(); ++it)
        EXPECT_EQ(it.value().toString(), u"loaded") << it.key().toStdString();
    EXPECT_TRUE(faces.contains(u"0 Noto Serif SC normal"));
    EXPECT_TRUE(faces.contains(u"13 Source Serif 4 italic"));
}

} // namespace
