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

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The string a page's script leaves in window.__faces, once it is there. Each
// poll's answer goes to a result of its own, which outlives this call: the
// answers to polls sent after the first string arrives come in later.
QString awaitFaces(QWebEnginePage &page)
{
    auto json = std::make_shared<QString>();
    [[maybe_unused]] const bool answered = QTest::qWaitFor(
        [&] {
            page.runJavaScript(QStringLiteral("window.__faces"), [json](const QVariant &value) {
                if (value.typeId() == QMetaType::QString && json->isEmpty())
                    *json = value.toString();
            });
            return !json->isEmpty();
        },
        60000);
    return *json;
}

// Loads the view's render page; whether the load succeeded.
bool loadRenderPage(Scrivlet::MarkdownWebView &view)
{
    QSignalSpy loaded(view.markdownPage(), &QWebEnginePage::loadFinished);
    view.markdownPage()->loadRenderPage();
    return loaded.wait(60000) && loaded.first().first().toBool();
}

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
    // An empty answer after the wait fails the caller's checks of the faces.
    return QJsonDocument::fromJson(awaitFaces(page).toUtf8()).object();
}

// The engine checks every font it is given; this is where a face the build
// made wrongly would be refused. Of the Chinese slices (all cut alike, and
// each taking its time), those of the commonest and of the rarest
// characters of each weight.
TEST(ReadingFontsPage, theRenderPageLoadsTheFacesOfTheClearFont)
{
    const auto fonts = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::clear, PellarX::ContentLanguage::en);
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
    ASSERT_TRUE(loadRenderPage(view));

    const QJsonObject faces = loadedFaces(*view.markdownPage());
    ASSERT_EQ(faces.size(), chosen.size()) << QJsonDocument(faces).toJson().toStdString();
    for (auto it = faces.begin(); it != faces.end(); ++it)
        EXPECT_EQ(it.value().toString(), u"loaded") << it.key().toStdString();
    EXPECT_TRUE(faces.contains(u"0 Noto Serif SC normal"));
    EXPECT_TRUE(faces.contains(u"15 Source Serif 4 italic"));
}

// The statuses of the Chinese serif's faces, in the order of the list, once
// the page's font set has settled.
QJsonArray chineseStatuses(QWebEnginePage &page, const QString &html)
{
    page.runJavaScript(QStringLiteral(R"((function (html) {
  window.__faces = null;
  document.getElementById('kyv-content').innerHTML = html;
  // Laying the text out asks for the faces it uses; the font set is read
  // a frame later.
  document.body.offsetHeight;
  requestAnimationFrame(function () {
    document.fonts.ready.then(function () {
      window.__faces = JSON.stringify(Array.from(document.fonts)
        .filter(function (f) { return f.family.replace(/"/g, '') === 'Noto Serif SC'; })
        .map(function (f) { return f.status; }));
    });
  });
})(%1))")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact))
                                    .mid(1)
                                    .chopped(1)));
    return QJsonDocument::fromJson(awaitFaces(page).toUtf8()).array();
}

// Shows the view and loads its render page; whether the load succeeded.
bool showRenderPage(Scrivlet::MarkdownWebView &view)
{
    view.resize(800, 600);
    view.show();
    return loadRenderPage(view);
}

// A Chinese paragraph and heading on a page of another language fetch the
// few slices their characters are in, not the whole Chinese serif: a small
// share of its bytes.
TEST(ReadingFontsPage, chineseTextFetchesOnlyTheSlicesItUses)
{
    const auto fonts = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::classic, PellarX::ContentLanguage::en);
    Scrivlet::MarkdownWebView view(Scrivlet::MarkdownRenderPackages::standard(), fonts, false);
    ASSERT_TRUE(showRenderPage(view));
    const QJsonArray statuses = chineseStatuses(
        *view.markdownPage(), QStringLiteral("<h2 style=\"font: 600 24px 'Noto Serif SC'\">中文的标题</h2>"
                                             "<p style=\"font: 400 16px 'Noto Serif SC'\">"
                                             "这是一个很普通的中文段落，我们在这里读书。</p>"));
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

// A page of Chinese text has the frequent slices loaded while it waits, and
// nothing else; text with a rarer ideograph then fetches just its slice.
TEST(ReadingFontsPage, aChinesePageHasItsFrequentSlicesBeforeItsText)
{
    const auto fonts
        = PellarX::ReadingFonts::webFonts(PellarX::ReadingFont::classic, PellarX::ContentLanguage::zhHans);
    Scrivlet::MarkdownWebView view(Scrivlet::MarkdownRenderPackages::standard(), fonts, false);
    ASSERT_TRUE(showRenderPage(view));

    const auto expect = [&](const QJsonArray &statuses, const std::function<bool(qsizetype)> &shouldLoad) {
        ASSERT_EQ(statuses.size(), fonts.size());
        for (qsizetype i = 0; i < fonts.size(); ++i)
            EXPECT_EQ(statuses.at(i).toString(), shouldLoad(i) ? u"loaded" : u"unloaded")
                << fonts.at(i).url.fileName().toStdString();
    };
    expect(chineseStatuses(*view.markdownPage(), QString()), [&](qsizetype i) { return fonts.at(i).preload; });

    // 龘 is among the rarest, outside every frequent slice.
    qsizetype rare = -1;
    for (qsizetype i = 0; i < fonts.size() && rare < 0; ++i) {
        if (fonts.at(i).weight == u"400" && fonts.at(i).unicodeRange->split(QStringLiteral(", ")).contains(u"U+9F98"))
            rare = i;
    }
    ASSERT_GE(rare, 0);
    expect(chineseStatuses(*view.markdownPage(),
                           QStringLiteral("<p style=\"font: 400 16px 'Noto Serif SC'\">\u9F98</p>")),
           [&](qsizetype i) { return fonts.at(i).preload || i == rare; });
}

} // namespace
