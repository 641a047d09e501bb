// End-to-end render timings in the real web engine, for articles of 4 KB,
// 200 KB and 1 MB, each beside its floor, the same engine loading the
// finished HTML of that article (with the page's CSS) until loadFinished:
// from a controller's render(markdown) to its "rendered" event (the whole
// document), and to its first height report with content (the first frame
// that shows any). Beside it, the floor on until the engine has laid that
// document out whole. Then streaming: a thousand chunks appended to an
// empty document against the same chunks appended to the 200 KB article.

#include "../common/FloorSnapshot.h"
#include "../common/Samples.h"
#include "BenchDocument.h"
#include "EventWait.h"

#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/render/MarkdownRenderEvent.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/style/MarkdownColor.h>
#include <Scrivlet/style/MarkdownTheme.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace Scrivlet;
using Clock = std::chrono::steady_clock;
using ScrivletBench::EventWait;

using BenchSamples::Summary;
using BenchSamples::summarise;

namespace {

constexpr int viewWidth = 900;
constexpr int viewHeight = 700;
constexpr int streamChunks = 1000;
constexpr int readyTimeoutMs = 60000;
constexpr int sampleTimeoutMs = 180000;
// Untimed pause after clearing a document, so that the engine's clean-up of
// the previous one (more of it for a larger one) does not land inside the
// next sample.
int settleMs(qsizetype markdownBytes) { return 150 + int(markdownBytes / 2048); }

class BenchFailure final : public std::runtime_error {
public:
    explicit BenchFailure(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// As the reader shows an article: light, the system theme, no extensions,
// every syntax switch but raw HTML on, 17 px.
MarkdownRenderOptions benchOptions()
{
    return MarkdownRenderOptions(MarkdownRenderOptions::ColorScheme::light, MarkdownTheme::system(), {}, true,
                                 MarkdownColor(QColor(Qt::white)), QMarginsF(20, 16, 20, 16), 0, u"Copy"_s, u"Copied"_s,
                                 u"Copy failed"_s, 0.2,
                                 MarkdownRenderOptions::MarkdownConfig(false, true, true, false, true, true, true),
                                 MarkdownRenderOptions::StreamingMode::incremental, 17, false, 0.8, 1.6);
}

const auto frameHeightScript
    = u"(() => { const f = document.getElementById('kyv-document'); return f ? f.getBoundingClientRect().height : -1; })()"_s;

// The render controller, shown at the benchmark's size, with what it raises
// written down.
class RenderSide final {
public:
    explicit RenderSide(EventWait &wait)
        : m_wait(wait)
        , m_controller(benchOptions(), std::nullopt, MarkdownRenderPackages::standard())
    {
        m_controller.setOnEvent([this](const MarkdownRenderEvent &event) {
            const auto now = Clock::now();
            switch (event.kind()) {
            case MarkdownRenderEvent::Kind::ready:
                m_ready = true;
                m_wait.wake();
                break;
            case MarkdownRenderEvent::Kind::heightChanged:
                m_reportedHeight = event.as<MarkdownRenderEvent::HeightChanged>()->height;
                if (m_reportedHeight > m_emptyHeight + 1 && !m_firstContentAt) {
                    m_firstContentAt = now;
                    m_wait.wake();
                }
                break;
            case MarkdownRenderEvent::Kind::rendered:
                ++m_rendered;
                m_renderedAt = now;
                m_height = event.as<MarkdownRenderEvent::Rendered>()->height;
                m_wait.wake();
                break;
            case MarkdownRenderEvent::Kind::error:
                m_error = event.as<MarkdownRenderEvent::Error>()->error.description();
                m_wait.wake();
                break;
            default:
                break;
            }
        });
        m_controller.resize(viewWidth, viewHeight);
        m_controller.show();
    }

    void waitUntilReady()
    {
        const bool ready = m_wait.until([this] { return m_ready || m_error; }, readyTimeoutMs);
        failOnError(u"loading the render page"_s);
        if (!ready)
            throw BenchFailure(u"the render page did not become ready within %1 s"_s.arg(readyTimeoutMs / 1000));
    }

    struct RenderTimes final {
        double whole;
        double firstContent;
    };

    // Empties the page (untimed), then times one render of markdown.
    RenderTimes timeRender(const QString &markdown)
    {
        clearPage(settleMs(markdown.size()));
        const int before = m_rendered;
        m_emptyHeight = m_reportedHeight;
        m_firstContentAt.reset();
        const auto start = Clock::now();
        m_controller.render(markdown);
        waitForRendered(before, u"rendering"_s);
        // The first frame with content may be the whole document's only one.
        m_wait.until([&] { return m_firstContentAt.has_value(); }, 2000);
        const double whole = millisecondsBetween(start, m_renderedAt);
        return {whole, m_firstContentAt ? millisecondsBetween(start, *m_firstContentAt) : whole};
    }

    // Empties the page and shows base (untimed), then times appending the
    // chunks and a final empty one, until the document is reported
    // rendered.
    double timeAppend(const QString &base, const QStringList &chunks)
    {
        clearPage(settleMs(base.size()));
        if (!base.isEmpty()) {
            const int shown = m_rendered;
            m_controller.render(base);
            waitForRendered(shown, u"rendering the base of a stream"_s);
            m_wait.idle(settleMs(base.size()));
        }
        const int before = m_rendered;
        const auto start = Clock::now();
        for (const QString &chunk : chunks)
            m_controller.appendChunk(chunk, false);
        m_controller.appendChunk(QString(), true);
        waitForRendered(before, u"streaming"_s);
        return millisecondsBetween(start, m_renderedAt);
    }

    double lastHeight() const { return m_height; }

    QJsonObject snapshot()
    {
        const QVariant result = run(FloorSnapshot::script());
        const QJsonObject object = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        if (object.value(u"frame"_s).toString().isEmpty() || object.value(u"blocks"_s).toInt() == 0)
            throw BenchFailure(u"the rendered page holds no content to load as the floor"_s);
        return object;
    }

private:
    void waitForRendered(int before, const QString &during)
    {
        const bool done = m_wait.until([&] { return m_rendered > before || m_error; }, sampleTimeoutMs);
        failOnError(during);
        if (!done)
            throw BenchFailure(u"no rendered event within %1 s while "_s.arg(sampleTimeoutMs / 1000) + during);
    }

    void clearPage(int settle)
    {
        m_controller.clear();
        // The page runs commands in order, so once a later call of its own
        // has answered, the clear has run.
        bool answered = false;
        m_controller.contentHeight([&](double) {
            answered = true;
            m_wait.wake();
        });
        if (!m_wait.until([&] { return answered; }, sampleTimeoutMs))
            throw BenchFailure(u"the page did not answer after being cleared"_s);
        m_wait.idle(settle);
    }

    QVariant run(const QString &script)
    {
        std::optional<QVariant> result;
        m_controller.webView()->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            m_wait.wake();
        });
        if (!m_wait.until([&] { return result.has_value(); }, sampleTimeoutMs))
            throw BenchFailure(u"the render page did not answer a script"_s);
        return *result;
    }

    void failOnError(const QString &during)
    {
        if (m_error)
            throw BenchFailure(u"the renderer reported an error while "_s + during + u": "_s + *m_error);
    }

    EventWait &m_wait;
    MarkdownRenderViewController m_controller;
    bool m_ready = false;
    int m_rendered = 0;
    Clock::time_point m_renderedAt;
    std::optional<Clock::time_point> m_firstContentAt;
    double m_reportedHeight = 0;
    double m_emptyHeight = 0;
    double m_height = 0;
    std::optional<QString> m_error;
};

// A plain web view of the same engine and size with a profile of its own,
// loading finished documents from files (setHtml stops at 2 MB).
class FloorSide final {
public:
    explicit FloorSide(EventWait &wait)
        : m_wait(wait)
        , m_profile(new QWebEngineProfile(&m_view))
    {
        m_page = new QWebEnginePage(m_profile, &m_view);
        m_view.setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadFinished, [this](bool ok) {
            m_finishedAt = Clock::now();
            m_finished = true;
            m_ok = ok;
            m_wait.wake();
        });
        m_view.resize(viewWidth, viewHeight);
        m_view.show();
    }

    ~FloorSide()
    {
        // A profile must outlive its pages.
        delete m_page;
    }

    struct LoadTimes final {
        double loaded;
        double laidOut;
    };

    // Shows an empty page (untimed), then times loading url until
    // loadFinished, and on until the engine has laid the whole document out
    // (a script that reads the document's height, which the engine answers
    // only after a layout of all of it).
    LoadTimes timeLoad(const QUrl &url, int settle)
    {
        load(QUrl(u"about:blank"_s));
        m_wait.idle(settle);
        const auto start = Clock::now();
        load(url);
        const double loaded = millisecondsBetween(start, m_finishedAt);
        frameHeight();
        return {loaded, millisecondsBetween(start, Clock::now())};
    }

    double frameHeight()
    {
        std::optional<QVariant> result;
        m_page->runJavaScript(frameHeightScript, [&](const QVariant &value) {
            result = value;
            m_wait.wake();
        });
        if (!m_wait.until([&] { return result.has_value(); }, sampleTimeoutMs))
            throw BenchFailure(u"the floor page did not answer a script"_s);
        return result->toDouble();
    }

private:
    void load(const QUrl &url)
    {
        m_finished = false;
        m_page->load(url);
        if (!m_wait.until([this] { return m_finished; }, sampleTimeoutMs))
            throw BenchFailure(
                u"loading %1 did not finish within %2 s"_s.arg(url.toString()).arg(sampleTimeoutMs / 1000));
        if (!m_ok)
            throw BenchFailure(u"loading %1 failed"_s.arg(url.toString()));
    }

    EventWait &m_wait;
    QWebEngineView m_view;
    QWebEngineProfile *m_profile;
    QWebEnginePage *m_page;
    bool m_finished = false;
    bool m_ok = false;
    Clock::time_point m_finishedAt;
};

struct Case final {
    const char *name;
    qsizetype bytes;
};

struct Result final {
    QString name;
    qsizetype markdownBytes;
    qsizetype htmlBytes;
    Summary render;
    Summary firstContent;
    Summary floor;
    Summary floorLaidOut;
    double renderedHeight;
    double floorHeight;
    qsizetype cssBytes;
};

QString kilobytes(qsizetype bytes)
{
    return QString::number(double(bytes) / 1024, 'f', bytes < 10 * 1024 ? 1 : 0) + u" KB"_s;
}

void keep(const QString &folder, const QString &name, const QByteArray &content)
{
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw BenchFailure(u"cannot write "_s + file.fileName() + u": "_s + file.errorString());
}

void print(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int runBenchmarks(int samples, const QStringList &only, const QString &keepFolder)
{
    // A missing or damaged package would only show as an error event after
    // the page failed to load; say what is wrong up front.
    try {
        if (MarkdownRenderPackages::standard().renderPageHtml().isEmpty())
            throw BenchFailure(u"the render package is empty"_s);
    } catch (const std::exception &error) {
        throw BenchFailure(
            u"the packaged render page cannot be read (%1); build the Scrivlet target, which "
            u"makes MarkdownRenderPackage.dat beside the library"_s.arg(QString::fromLocal8Bit(error.what())));
    }

    const std::vector<Case> cases{{"4 KB", 4 * 1024}, {"200 KB", 200 * 1024}, {"1 MB", 1024 * 1024}};
    QTemporaryDir folder;
    if (!folder.isValid())
        throw BenchFailure(u"no temporary folder for the floor documents: "_s + folder.errorString());

    EventWait wait;
    RenderSide render(wait);
    FloorSide floor(wait);
    render.waitUntilReady();

    print(u"Scrivlet render benchmark: Qt %1, platform %2, %3 cores, view %4x%5, %6 samples after one warm-up"_s
              .arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName())
              .arg(QThread::idealThreadCount())
              .arg(viewWidth)
              .arg(viewHeight)
              .arg(samples));

    std::vector<Result> results;
    int index = 0;
    for (const Case &c : cases) {
        ++index;
        const QString name = QString::fromLatin1(c.name);
        if (!only.isEmpty() && !only.contains(name, Qt::CaseInsensitive))
            continue;
        const QString markdown = ScrivletBench::makeArticle(c.bytes);

        // Warm-up, which also leaves the finished document for the floor.
        render.timeRender(markdown);
        const double renderedHeight = render.lastHeight();
        const QJsonObject snapshot = render.snapshot();
        const QByteArray html = FloorSnapshot::html(snapshot);
        const QString path = folder.filePath(u"floor-%1.html"_s.arg(index));
        if (!keepFolder.isEmpty())
            keep(keepFolder, u"case-%1.md"_s.arg(index), markdown.toUtf8());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.flush())
            throw BenchFailure(u"cannot write "_s + path + u": "_s + file.errorString());
        file.close();
        if (!keepFolder.isEmpty())
            keep(keepFolder, u"case-%1.html"_s.arg(index), html);
        const QUrl url = QUrl::fromLocalFile(path);
        floor.timeLoad(url, settleMs(markdown.size()));
        const double floorHeight = floor.frameHeight();

        std::vector<double> renderTimes;
        std::vector<double> firstTimes;
        std::vector<double> floorTimes;
        std::vector<double> laidOutTimes;
        // Alternating, so that anything slow that comes and goes on the
        // machine touches both sides alike.
        for (int i = 0; i < samples; ++i) {
            const auto times = render.timeRender(markdown);
            renderTimes.push_back(times.whole);
            firstTimes.push_back(times.firstContent);
            const auto load = floor.timeLoad(url, settleMs(markdown.size()));
            floorTimes.push_back(load.loaded);
            laidOutTimes.push_back(load.laidOut);
        }
        results.push_back({name, qsizetype(markdown.toUtf8().size()), html.size(), summarise(renderTimes),
                           summarise(firstTimes), summarise(floorTimes), summarise(laidOutTimes), renderedHeight,
                           floorHeight, qsizetype(snapshot.value(u"css"_s).toString().toUtf8().size())});
    }

    const auto ms = [](double value) { return QString::number(value, 'f', 1) + u" ms"_s; };
    const auto ratio
        = [](double value, double floorValue) { return QString::number(value / floorValue, 'f', 2) + u"x"_s; };
    print(QString());
    print(u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(u"case"_s, -7)
              .arg(u"markdown"_s, 9)
              .arg(u"html"_s, 9)
              .arg(u"floor"_s, 11)
              .arg(u"whole render"_s, 13)
              .arg(u"ratio"_s, 6)
              .arg(u"first content"_s, 14)
              .arg(u"ratio"_s, 6));
    for (const Result &r : results) {
        print(u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(r.name, -7)
                  .arg(kilobytes(r.markdownBytes), 9)
                  .arg(kilobytes(r.htmlBytes), 9)
                  .arg(ms(r.floor.median), 11)
                  .arg(ms(r.render.median), 13)
                  .arg(ratio(r.render.median, r.floor.median), 6)
                  .arg(ms(r.firstContent.median), 14)
                  .arg(ratio(r.firstContent.median, r.floor.median), 6));
    }
    print(u"(medians; minima: "_s + [&] {
        QStringList parts;
        for (const Result &r : results)
            parts.append(u"%1 floor %2, whole %3, first %4"_s.arg(r.name, ms(r.floor.min), ms(r.render.min),
                                                                  ms(r.firstContent.min)));
        return parts.join(u"; "_s);
    }() + u")"_s);
    // loadFinished comes before the engine has laid all of a long document
    // out, while "rendered" waits for its final height: for comparison, the
    // floor until it has done that layout too.
    print(u"floor until laid out whole, and the whole render against it: "_s + [&] {
        QStringList parts;
        for (const Result &r : results)
            parts.append(
                u"%1 %2, %3"_s.arg(r.name, ms(r.floorLaidOut.median), ratio(r.render.median, r.floorLaidOut.median)));
        return parts.join(u"; "_s);
    }());
    print(QString());
    for (const Result &r : results) {
        // The floor is only a fair comparison if it shows the same document.
        const double difference = std::abs(r.renderedHeight - r.floorHeight);
        if (difference > std::max(2.0, r.renderedHeight * 0.01))
            print(u"note: %1: the floor document is %2 px tall, the rendered one %3 px"_s.arg(r.name)
                      .arg(r.floorHeight, 0, 'f', 0)
                      .arg(r.renderedHeight, 0, 'f', 0));
        else
            print(u"%1: both documents %2 px tall; the floor's HTML holds %3 of the page's CSS"_s.arg(r.name)
                      .arg(r.renderedHeight, 0, 'f', 0)
                      .arg(kilobytes(r.cssBytes)));
    }
    if (!only.isEmpty() && !only.contains(u"streaming"_s, Qt::CaseInsensitive))
        return 0;

    // Streaming costs what the chunk costs, whatever the document holds
    // already: the same thousand chunks, appended to nothing and to the
    // 200 KB article.
    const QString chunkText = ScrivletBench::makeArticle(40 * 1024, 7);
    QStringList chunks;
    for (int i = 0; i < streamChunks; ++i) {
        const qsizetype from = chunkText.size() * i / streamChunks;
        chunks.append(chunkText.mid(from, chunkText.size() * (i + 1) / streamChunks - from));
    }
    const QString base = ScrivletBench::makeArticle(200 * 1024) + u"\n\n"_s;
    render.timeAppend({}, chunks);
    render.timeAppend(base, chunks);
    std::vector<double> emptyTimes;
    std::vector<double> baseTimes;
    for (int i = 0; i < samples; ++i) {
        emptyTimes.push_back(render.timeAppend({}, chunks));
        baseTimes.push_back(render.timeAppend(base, chunks));
    }
    const Summary empty = summarise(emptyTimes);
    const Summary onBase = summarise(baseTimes);
    print(QString());
    print(u"streaming %1 chunks (%2): to an empty document %3, to the 200 KB article %4, ratio %5 "
          u"(minima %6, %7)"_s.arg(chunks.size())
              .arg(kilobytes(chunkText.toUtf8().size()), ms(empty.median), ms(onBase.median),
                   ratio(onBase.median, empty.median), ms(empty.min), ms(onBase.min)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    MarkdownRenderKit::registerUrlSchemes();
    // The engine refuses to start its sandbox as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"scrivlet-render-bench"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times render(markdown) to the first content and to the rendered event against loading the finished HTML, "
        u"and streaming into an empty and a long document."_s);
    parser.addHelpOption();
    const QCommandLineOption samplesOption(u"samples"_s, u"Samples per case after the warm-up (default 7)."_s,
                                           u"count"_s, u"7"_s);
    const QCommandLineOption caseOption(
        u"case"_s, u"Run only this case (\"4 KB\", \"200 KB\", \"1 MB\" or streaming); repeatable."_s, u"name"_s);
    const QCommandLineOption keepOption(
        u"keep"_s, u"Also write each case's Markdown and floor HTML into this existing folder."_s, u"folder"_s);
    parser.addOption(samplesOption);
    parser.addOption(keepOption);
    parser.addOption(caseOption);
    parser.process(app);

    bool numeric = false;
    const int samples = parser.value(samplesOption).toInt(&numeric);
    if (!numeric || samples < 1 || samples > 1000) {
        std::fprintf(stderr, "scrivlet-render-bench: --samples wants a count from 1 to 1000\n");
        return 2;
    }

    try {
        return runBenchmarks(samples, parser.values(caseOption), parser.value(keepOption));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "scrivlet-render-bench: failed: %s\n", error.what());
        return 1;
    }
}
