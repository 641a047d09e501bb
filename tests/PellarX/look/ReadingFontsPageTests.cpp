#include <PellarX/look/ReadingFonts.h>

#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/web/MarkdownWebPage.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QFileInfo>
#include <QJsonArray>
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
// made wrongly would be refused. Of the Chinese slices (all cut alike, and
// each taking its time), those of the commonest and of the rarest
// characters of each weight.
TEST(ReadingFontsPage, theRenderPageLoadsTheFacesOfTheClearFont)
{
    const auto fonts = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::clear);
    ASSERT_GT(fonts.size(), 14);
    QList<Scrivlet::MarkdownFont> chosen;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const bool chinese = fonts.at(i).family == u"Noto Serif SC";
        const bool firstOfWeight = i == 0 || fonts.at(i - 1).weight != fonts.at(i).weight;
        const bool lastOfWeight = i + 1 == fonts.size() || fonts.at(i + 1).weight != fonts.at(i).weight;
        if (!chinese || firstOfWeight || lastOfWeight)
            chosen.append(fonts.at(i));
    }
    ASSERT_EQ(chosen.size(), 16);
    Scrivlet::MarkdownWebView view(Scrivlet::MarkdownRenderPackages::standard(), chosen, false);
    QSignalSpy loaded(view.markdownPage(), &QWebEnginePage::loadFinished);
    view.markdownPage()->loadRenderPage();
    ASSERT_TRUE(loaded.wait(60000));
    ASSERT_TRUE(loaded.first().first().toBool());

    const QJsonObject faces = loadedFaces(*view.markdownPage());
    ASSERT_EQ(faces.size(), chosen.size()) << QJsonDocument(faces).toJson().toStdString();
    for (auto it = faces.begin(); it != faces.end(); ++it)
        EXPECT_EQ(it.value().toString(), u"loaded") << it.key().toStdString();
    EXPECT_TRUE(faces.contains(u"0 Noto Serif SC normal"));
    EXPECT_TRUE(faces.contains(u"15 Source Serif 4 italic"));
}

// A Chinese paragraph and heading fetch the few slices their characters are
// in, not the whole Chinese serif: a small share of its bytes.
TEST(ReadingFontsPage, chineseTextFetchesOnlyTheSlicesItUses)
{
    const auto fonts = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::classic);
    Scrivlet::MarkdownWebView view(Scrivlet::MarkdownRenderPackages::standard(), fonts, false);
    view.resize(800, 600);
    view.show();
    QSignalSpy loaded(view.markdownPage(), &QWebEnginePage::loadFinished);
    view.markdownPage()->loadRenderPage();
    ASSERT_TRUE(loaded.wait(60000));
    view.markdownPage()->runJavaScript(QStringLiteral(R"((function () {
  window.__faces = null;
  var content = document.getElementById('kyv-content');
  content.innerHTML = '<h2 style="font: 600 24px \'Noto Serif SC\'">中文的标题</h2>'
    + '<p style="font: 400 16px \'Noto Serif SC\'">这是一个很普通的中文段落，我们在这里读书。</p>';
  document.body.offsetHeight;
  document.fonts.ready.then(function () {
    window.__faces = JSON.stringify(Array.from(document.fonts)
      .filter(function (f) { return f.family.replace(/"/g, '') === 'Noto Serif SC'; })
      .map(function (f) { return f.status; }));
  });
})())"));
    QString json;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.markdownPage()->runJavaScript(QStringLiteral("window.__faces"), [&json](const QVariant &value) {
                if (value.typeId() == QMetaType::QString)
                    json = value.toString();
            });
            return !json.isEmpty();
        },
        60000));
    const QJsonArray statuses = QJsonDocument::fromJson(json.toUtf8()).array();
    ASSERT_EQ(statuses.size(), fonts.size());
    qint64 fetched = 0;
    qint64 all = 0;
    int weights = 0;
    QString lastWeight;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const qint64 size = QFileInfo(fonts.at(i).url.toLocalFile()).size();
        all += size;
        if (statuses.at(i).toString() == u"loaded") {
            fetched += size;
            if (fonts.at(i).weight != lastWeight)
                ++weights;
            lastWeight = fonts.at(i).weight;
        }
    }
    EXPECT_EQ(weights, 2) << "the paragraph's regular and the heading's semibold";
    EXPECT_GT(fetched, 0);
    EXPECT_LT(fetched, all / 20) << fetched << " of " << all << " bytes";
}

} // namespace
