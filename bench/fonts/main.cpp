// How long an article's first screen waits for its own face: from the
// render call on a ready page until the first frame in which every piece of
// text on the first screen has the web faces it asks for loaded, for a
// Chinese article against a Latin one, in each reading font, with the
// reader's own options. Every sample is a new render view (a profile and
// render process of its own), so no face comes from an earlier sample.
// --whole-faces runs the Chinese serif as whole files, as the page took it
// before it was sliced; --no-preload leaves out the Chinese page's preloading
// of its frequent slices; --at-ready renders as soon as the page is ready,
// as the reader does on a page it builds for an article, instead of on a
// page that has been waiting.

#include "../common/Samples.h"
#include "../common/Waiting.h"

#include <PellarX/app/ProgramStart.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/ReadingFont.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/reading/MarkdownBody.h>

#include <Scrivlet/render/MarkdownRenderEvent.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/style/MarkdownFont.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace PellarX;

using BenchSamples::Summary;
using BenchSamples::summarise;

namespace {

constexpr int viewWidth = 900;
constexpr int viewHeight = 700;
constexpr int timeoutMs = 20000;

// Records, in the page's clock, the first frame after which the first
// screen's text is drawn in its faces: at each frame it asks the font set
// whether the faces that text needs (by family, weight, style and the
// ranges of its characters) have loaded, and once they have, takes the time
// at the frame after, the one that draws with them. It runs just before the
// render command, in the same queue, so its start is the render's. On the
// way it notes, for PELLARX_BENCH_FACES, when text first showed, when the
// font set started and finished loading, and each piece of text waited for
// with the characters whose faces were not in yet.
const char *probe = R"((() => {
  const start = performance.now();
  const now = () => Math.round(performance.now() - start);
  const log = (window.__fontLog = []);
  const explain = window.__explainFonts === true;
  window.__firstScreen = null;
  const content = document.getElementById('kyv-content');
  const fontOf = (element) => {
    const s = getComputedStyle(element);
    return s.fontStyle + ' ' + s.fontWeight + ' ' + s.fontSize + ' ' + s.fontFamily;
  };
  let waitingFor = '';
  const drawnInItsFaces = () => {
    const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    let any = false;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!/\S/.test(node.data)) continue;
      range.selectNodeContents(node);
      const box = range.getBoundingClientRect();
      if (box.height === 0 || box.bottom <= 0) continue;
      if (box.top >= innerHeight) break;
      any = true;
      const font = fontOf(node.parentElement);
      if (document.fonts.check(font, node.data)) continue;
      if (!explain) return false;
      const missing = Array.from(node.data).filter((c) => !document.fonts.check(font, c)).join('');
      const code = missing.codePointAt(0);
      const covers = (f) => f.unicodeRange.split(',').some((r) => { const [a, b] = r.trim().slice(2).split('-').map((x) => parseInt(x, 16)); return code >= a && code <= (b ?? a); });
      const faces = Array.from(document.fonts).filter((f) => f.family.includes('Noto Serif SC') && covers(f)).map((f) => f.weight + ':' + f.status).join(' ');
      const what = font + ' | ' + node.data.slice(0, 12) + ' | ' + missing + ' | ' + faces;
      if (what !== waitingFor) log.push(['wait', now(), (waitingFor = what)]);
      return false;
    }
    return any;
  };
  document.fonts.addEventListener('loading', () => log.push(['loading', now()]));
  document.fonts.addEventListener('loadingdone', (e) => log.push(['done', now(), e.fontfaces.length]));
  let shown = false;
  const frame = () => {
    if (!shown && content.textContent.length > 0) log.push(['text', now()]), (shown = true);
    if (drawnInItsFaces()) requestAnimationFrame(() => { window.__firstScreen = performance.now() - start; });
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})())";

struct Article final {
    QString name;
    QString markdown;
    ContentLanguage language;
};

// The body of a fixture article of the sample service: its lines.
std::optional<QString> fixtureMarkdown(const QString &id)
{
    QFile file(QStringLiteral(PELLARX_ARTICLE_FIXTURES));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonArray articles = QJsonDocument::fromJson(file.readAll()).object().value(u"articles").toArray();
    for (const auto &value : articles) {
        const QJsonObject article = value.toObject();
        if (article.value(u"id").toString() != id)
            continue;
        QStringList lines;
        for (const auto &line : article.value(u"content").toArray())
            lines.append(line.toString());
        return lines.join(u'\n');
    }
    return std::nullopt;
}

// The Chinese serif as the two whole files, one face each, for comparison.
QList<Scrivlet::MarkdownFont> wholeChineseFaces()
{
    QList<Scrivlet::MarkdownFont> faces;
    const std::pair<const char *, const char *> files[]
        = {{"NotoSerifSC-Regular.otf", "400"}, {"NotoSerifSC-SemiBold.otf", "600 700"}};
    for (const auto &[name, weight] : files)
        faces.append(Scrivlet::MarkdownFont(QString::fromLatin1(ReadingFonts::cjkFamily),
                                            QUrl::fromLocalFile(QDir(ReadingFonts::directory()).filePath(
                                                QString::fromLatin1(name))),
                                            QString::fromLatin1(weight), QStringLiteral("normal"),
                                            Scrivlet::MarkdownFont::cjkRange()));
    return faces;
}

// The figure is the page's own, so the program asks for it only every 50 ms:
// asking more often would take the main thread, which also serves the page
// its fonts, from the page.
constexpr int askEveryMs = 50;

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    return BenchWaiting::waitUntil(done, milliseconds, askEveryMs);
}

// One sample: milliseconds in the page's clock, or nothing on a failure.
struct Run final {
    bool wholeFaces = false;
    bool preload = true;
    bool atReady = false;
};

std::optional<double> firstScreen(const Article &article, ReadingFont font, const Run &run)
{
    Scrivlet::MarkdownRenderOptions options = MarkdownBody::options(font, 16, article.language, Appearance::light);
    if (!run.preload) {
        for (auto &face : options.fonts)
            face.preload = false;
    }
    if (run.wholeFaces) {
        QList<Scrivlet::MarkdownFont> faces = wholeChineseFaces();
        for (const auto &face : options.fonts)
            if (face.family != QString::fromLatin1(ReadingFonts::cjkFamily))
                faces.append(face);
        options.fonts = faces;
    }
    auto controller = std::make_unique<Scrivlet::MarkdownRenderViewController>(options);
    bool ready = false;
    bool failed = false;
    controller->setOnEvent([&](const Scrivlet::MarkdownRenderEvent &event) {
        if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::ready)
            ready = true;
        if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::error)
            failed = true;
    });
    controller->resize(viewWidth, viewHeight);
    controller->show();
    if (!waitFor([&] { return ready || failed; }, timeoutMs) || failed) {
        std::fprintf(stderr, "The render page did not get ready.\n");
        return std::nullopt;
    }
    // Untimed: the new page's own start-up settles first.
    if (!run.atReady)
        BenchWaiting::pause(300);

    QWebEnginePage *page = controller->webView()->page();
    // What the first screen waits for is worked out only when asked: at
    // every frame it matches the text against every face's ranges, work on
    // the page's main thread that holds back the faces it waits for.
    if (qEnvironmentVariableIsSet("PELLARX_BENCH_FACES"))
        page->runJavaScript(QStringLiteral("window.__explainFonts = true;"));
    page->runJavaScript(QString::fromUtf8(probe));
    controller->render(article.markdown);
    std::optional<double> result;
    const bool drawn = waitFor(
        [&] {
            page->runJavaScript(QStringLiteral("window.__firstScreen"), [&result](const QVariant &value) {
                if (value.isValid() && !value.isNull())
                    result = value.toDouble();
            });
            return result.has_value() || failed;
        },
        timeoutMs);
    if (drawn && qEnvironmentVariableIsSet("PELLARX_BENCH_FACES")) {
        // Which faces the page fetched: their positions in the list.
        QString loaded;
        page->runJavaScript(QStringLiteral("JSON.stringify(Array.from(document.fonts)"
                                           ".filter((f) => /Noto Serif SC|Source Serif 4/.test(f.family))"
                                           ".map((f, i) => [i, f.status]).filter((e) => e[1] !== 'unloaded')"
                                           ".map((e) => e[0]))"),
                            [&loaded](const QVariant &value) { loaded = value.toString(); });
        waitFor([&] { return !loaded.isEmpty(); }, 5000);
        qint64 bytes = 0;
        const QJsonArray indices = QJsonDocument::fromJson(loaded.toUtf8()).array();
        for (const auto &index : indices)
            if (index.toInt() < options.fonts.size())
                bytes += QFileInfo(options.fonts.at(index.toInt()).url.toLocalFile()).size();
        QString log;
        page->runJavaScript(QStringLiteral("JSON.stringify(window.__fontLog)"),
                            [&log](const QVariant &value) { log = value.toString(); });
        waitFor([&] { return !log.isEmpty(); }, 5000);
        std::fprintf(stderr, "%s, %s: %lld faces fetched, %lld KB, %.1f ms; %s\n", qPrintable(article.name),
                     qPrintable(font.rawValue()), qlonglong(indices.size()), bytes / 1024, *result, qPrintable(log));
    }
    if (!drawn || failed) {
        QString state;
        page->runJavaScript(QStringLiteral("JSON.stringify({ t: typeof window.__firstScreen, v: window.__firstScreen, "
                                           "text: (document.getElementById('kyv-content') || {}).textContent?.length, "
                                           "hidden: document.hidden, fonts: document.fonts.status })"),
                            [&state](const QVariant &value) { state = value.toString(); });
        waitFor([&] { return !state.isEmpty(); }, 5000);
        std::fprintf(stderr, "The page: %s\n", qPrintable(state));
        return std::nullopt;
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    prepareProgram();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    int samples = 5;
    if (const auto at = arguments.indexOf(QStringLiteral("--samples")); at >= 0 && at + 1 < arguments.size())
        samples = std::max(1, arguments.at(at + 1).toInt());
    Run run;
    run.wholeFaces = arguments.contains(QStringLiteral("--whole-faces"));
    run.preload = !arguments.contains(QStringLiteral("--no-preload"));
    run.atReady = arguments.contains(QStringLiteral("--at-ready"));

    const std::optional<QString> latin = fixtureMarkdown(QStringLiteral("art-why-the-sky-is-blue"));
    const std::optional<QString> chinese = fixtureMarkdown(QStringLiteral("art-llm-reading-notes"));
    if (!latin || !chinese) {
        std::fprintf(stderr, "The fixture articles are missing: %s\n", PELLARX_ARTICLE_FIXTURES);
        return 1;
    }
    const Article articles[] = {{QStringLiteral("Latin"), *latin, ContentLanguage::en},
                                {QStringLiteral("Chinese"), *chinese, ContentLanguage::zhHans}};

    std::printf("First screen drawn in its own face, from the render call (ms, median of %d; min)%s%s%s\n", samples,
                run.wholeFaces ? ", the Chinese serif as whole files" : "",
                run.preload ? "" : ", without preloading", run.atReady ? ", rendered as soon as ready" : "");
    std::printf("| font | Latin | Chinese | ratio |\n|---|---|---|---|\n");
    for (const ReadingFont font : {ReadingFont::classic, ReadingFont::clear}) {
        std::vector<double> times[2];
        // One warm-up of each, then the two alternate.
        for (int round = -1; round < samples; ++round) {
            for (int i = 0; i < 2; ++i) {
                const std::optional<double> ms = firstScreen(articles[i], font, run);
                if (!ms) {
                    std::fprintf(stderr, "%s article, %s: no first screen in its face within %d ms\n",
                                 qPrintable(articles[i].name), qPrintable(font.rawValue()), timeoutMs);
                    return 1;
                }
                if (round >= 0)
                    times[i].push_back(*ms);
            }
        }
        const Summary l = summarise(times[0]);
        const Summary c = summarise(times[1]);
        std::printf("| %s | %.1f (%.1f) | %.1f (%.1f) | %.2f× |\n", qPrintable(font.rawValue()), l.median, l.min,
                    c.median, c.min, c.median / l.median);
        std::fflush(stdout);
    }
    return 0;
}
