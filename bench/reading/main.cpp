// Opening an article and the memory of an open long article, beside a bare
// web view showing the same finished HTML; and, with --shots, pictures of
// the article page for looking at it.
//
//   pellarx-reading-bench [--samples N]
//   pellarx-reading-bench --shots DIR
//
// The parent starts the sample service and runs each measurement in a child
// process of its own, so that one side's memory never counts for the other.

#include "../common/FloorSnapshot.h"
#include "../common/Waiting.h"

#include <PellarX/app/ProgramStart.h>
#include <PellarX/app/ReaderApp.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/ArticlePage.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/AuthorView.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/ReadyRenderView.h>
#include <PellarX/reading/RenderedMarkdown.h>
#include <PellarX/reading/ReportSheet.h>

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/localization/L10n.h>

#include <Scrivlet/render/MarkdownRenderView.h>
#include <Scrivlet/render/MarkdownRenderViewController.h>
#include <Scrivlet/web/MarkdownWebView.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

using namespace PellarX;

namespace {

constexpr int windowWidth = 1240;
constexpr int windowHeight = 820;
// The long article is the one measured; the other is opened between two measurements.
const QString longArticle = QStringLiteral("art-shell-handbook");
const QString otherArticle = QStringLiteral("art-notes-search-engine");
// With --fresh-pages every article gets a render page of its own, as the
// reader did before it kept one ready: for comparing.
bool freshPages = false;
// How long the reader is left alone between two steps.
constexpr int idleMs = 500;
// The memory figures are taken this long after the article is whole (a
// render leaves garbage that the engine collects once it has been idle for
// some seconds; about four seconds after, it is still there).
constexpr int settledMs = 16000;

using BenchWaiting::pause;
using BenchWaiting::waitUntil;

PellarKit::ServerEnvironment environment(const QString &base)
{
    return PellarKit::ServerEnvironment(QStringLiteral("Local"), QUrl(base),
                                        QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
}

// Runs a coroutine to its end from ordinary code by turning the event loop. The optional holds the
// result because T may have no default constructor. The task must finish within the wait, as the
// result is read straight afterwards.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    // A coroutine lambda reaches its captures through the lambda object, so runner needs a name
    // and must live until done is set. Calling a temporary would leave the resumed coroutine with
    // captures that are gone.
    auto runner = [&]() -> QCoro::Task<void> {
        result.emplace(co_await std::move(task));
        done = true;
    };
    auto running = runner();
    waitUntil([&] { return done; }, 30000);
    return std::move(*result);
}

// Runs the snapshot script in the page and builds the floor's HTML from the JSON text it returns.
// The answer arrives later through a callback that writes to a local variable, so the function has
// to wait for it before returning.
QString snapshot(QWebEnginePage &page)
{
    std::optional<QString> html;
    page.runJavaScript(FloorSnapshot::script(), [&html](const QVariant &value) { html = value.toString(); });
    waitUntil([&] { return html.has_value(); }, 30000);
    return QString::fromUtf8(FloorSnapshot::html(QJsonDocument::fromJson(html.value_or(QString()).toUtf8()).object()));
}

QWebEnginePage &bodyPage(MarkdownBody &body) { return *body.rendered().renderView().controller()->webView()->page(); }

// Resident memory of this process and every process below it, in KiB.
long residentKiB()
{
    QMap<int, int> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(stat.readAll());
        // The program's name stands in parentheses and may itself hold spaces or parentheses, so
        // splitting starts after the last one. From "123 (a b) S 45 1" this leaves "S 45 1", where
        // field 1, 45, is the parent.
        const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toInt());
    }
    QList<int> ours{static_cast<int>(getpid())};
    // The list grows while it is walked: children found for one entry are appended and later
    // searched for children of their own, until no new ones turn up. This needs an index, as
    // appending can invalidate iterators, and the size has to be read again on each turn.
    for (qsizetype i = 0; i < ours.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == ours[i])
                ours.append(it.key());
        }
    }
    const bool phases = qEnvironmentVariableIsSet("PELLARX_BENCH_PHASES");
    long total = 0;
    for (int pid : ours) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        long kib = 0;
        // A line such as "VmRSS:   2048 kB" gives 2048. A process without that line counts as 0.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                kib = line.mid(6).trimmed().split(' ').first().toLong();
        }
        total += kib;
        if (phases) {
            // Which of the engine's processes it is, from its --type switch.
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            QByteArray kind = pid == getpid() ? QByteArray("reader (browser)") : QByteArray("other");
            if (command.open(QIODevice::ReadOnly)) {
                // Arguments in cmdline are separated by zero bytes. For instance, "--type=utility"
                // sets the kind to "utility", and a sub-type after it is added behind a space.
                for (const QByteArray &argument : command.readAll().split('\0')) {
                    if (argument.startsWith("--type="))
                        kind = argument.mid(7);
                    if (argument.startsWith("--utility-sub-type="))
                        kind += " " + argument.mid(19);
                }
            }
            std::fprintf(stderr, "process %d %s: %ld MB\n", pid, kind.constData(), kib / 1024);
        }
    }
    if (phases) {
        // Covers this process's heap alone, not the engine's other processes. Blocks that malloc
        // mapped separately are not part of uordblks, so hblkhd is added; the shift by 20 turns
        // bytes into MB.
        const struct mallinfo2 heap = mallinfo2();
        std::fprintf(stderr, "malloc heap in use in the reader's process: %zu MB\n",
                     (heap.uordblks + heap.hblkhd) >> 20);
    }
    return total;
}

// For an even count this is the upper middle value: of 10, 20, 30 and 40 it gives 30. An empty
// list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One opening of an article in the reader's main window, whose feed is
// loaded and which sat idle before: from choosing the article in the feed
// until its body's first finished render. The finished HTML is written to
// htmlOut once.
double openOurs(MainWindow &window, const QString &id, QString *htmlOut)
{
    QElapsedTimer timer;
    timer.start();
    // Selecting creates the article's view before it returns, and the search below relies on that.
    // Views of other articles may still exist in the window, hence the check of both the id and
    // the visibility.
    window.feed().setSelected(id);
    ArticleView *view = nullptr;
    for (auto *candidate : window.findChildren<ArticleView *>()) {
        if (candidate->id() == id && candidate->isVisibleTo(&window))
            view = candidate;
    }
    // With no matching view there is nothing to wait for, and the opening counts as 0.
    if (!view)
        return 0;
    bool rendered = false;
    bool tookReady = false;
    double builtAt = 0;
    double readyAt = 0;
    double firstHeightAt = 0;
    // The view exists at this point, but its page and body do not have to. The title change is the
    // moment to look for them, and the body's render events can be followed only from there. It
    // has to come during the wait below, as a signal sent while the article was being selected
    // would have been missed.
    QObject::connect(view, &ArticleView::titleChanged, view, [&] {
        builtAt = timer.nsecsElapsed() / 1e6;
        if (!view->page() || !view->page()->body())
            return;
        tookReady = view->page()->body()->rendered().tookReadyView();
        QObject::connect(&view->page()->body()->rendered(), &RenderedMarkdown::renderEvent, view,
                         [&](const Scrivlet::MarkdownRenderEvent &event) {
                             // Of these events only "rendered" ends the wait. The other two times
                             // are for the phases line; firstHeightAt keeps the first height
                             // change and ignores later ones.
                             if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::ready)
                                 readyAt = timer.nsecsElapsed() / 1e6;
                             if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::heightChanged
                                 && firstHeightAt == 0)
                                 firstHeightAt = timer.nsecsElapsed() / 1e6;
                             if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::rendered)
                                 rendered = true;
                         });
    });
    waitUntil([&] { return rendered; }, 60000);
    // Taken before the snapshot, so that its pause and script do not count as opening time.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("PELLARX_BENCH_PHASES"))
        std::fprintf(stderr, "phases: %s, page built %.0f, page ready %.0f, first height %.0f, rendered %.0f\n",
                     tookReady ? "ready view taken" : "new view", builtAt, readyAt, firstHeightAt, ms);
    // A text that is already filled is left alone, so the snapshot is made once. The pause gives
    // the page time to finish work that follows the first complete render.
    if (htmlOut && htmlOut->isEmpty()) {
        pause(1500);
        *htmlOut = snapshot(bodyPage(*view->page()->body()));
    }
    return ms;
}

// Opens the saved HTML in a bare web view and returns the time until its load has finished.
// Creating and showing the view happens before the clock starts, so the figure is for the load
// alone.
double openFloor(const QString &htmlFile)
{
    // Declared before the view, so that it is destroyed after it: a page must not outlive its
    // profile. A profile made without a name keeps nothing on disk, and a new one for each opening
    // means that no cache is carried over.
    QWebEngineProfile profile;
    QWebEngineView view;
    auto *page = new QWebEnginePage(&profile, &view);
    view.setPage(page);
    // 1240 - 560 = 680 pixels wide, narrower than the reader's window, which shows more than the
    // article.
    view.resize(windowWidth - 560, windowHeight);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] { loaded = true; });
    QElapsedTimer timer;
    timer.start();
    view.load(QUrl::fromLocalFile(htmlFile));
    waitUntil([&] { return loaded; }, 60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    view.setPage(nullptr);
    delete page;
    return ms;
}

// The reader as it runs: its main window with the feed loaded, left idle
// (it readies a render page meanwhile), then articles chosen in the feed.
// Between two openings of the long article another one is read, so that
// every opening renders its text anew.
int childOpen(const QString &base, int samples, const QString &folder)
{
    ReaderApp reader(environment(base));
    // Done before the main window opens, so that no ready page is prepared when every article is
    // to get its own.
    if (freshPages)
        ReadyRenderView::shared().setEnabled(false);
    MainWindow &window = reader.openMainWindow();
    window.resize(windowWidth, windowHeight);
    waitUntil([&] { return window.feed().listing().has_value(); }, 30000);
    // Without this wait the first opening might find no ready page and build a new view, which is
    // another case than the one measured.
    if (!freshPages)
        waitUntil([] { return ReadyRenderView::shared().isWaitingViewReady(); }, 10000);
    pause(idleMs);
    const auto readAnother = [&] {
        openOurs(window, otherArticle, nullptr);
        pause(idleMs);
    };
    QString html;
    openOurs(window, longArticle, &html); // warm-up, and the floor's document
    readAnother();
    const QString htmlFile = QDir(folder).filePath(QStringLiteral("article-200k.html"));
    QFile file(htmlFile);
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    // The floor loads this file from disk, so it has to be written out before openFloor runs.
    file.close();
    // The floor gets a first opening that is not counted, as the reader had above.
    openFloor(htmlFile);
    std::vector<double> ours;
    std::vector<double> floor;
    // Both sides are measured in turn, so a slow spell of the machine falls on both. The other
    // article is read after each measured opening, which leaves the long one closed for the next
    // round.
    for (int i = 0; i < samples; ++i) {
        ours.push_back(openOurs(window, longArticle, nullptr));
        readAnother();
        floor.push_back(openFloor(htmlFile));
        pause(idleMs);
    }
    // Six words with a single space between them. The parent splits the line at spaces and prints
    // its table row if it finds exactly six.
    std::printf("open %.0f %.0f %.0f %.0f %.2f\n", median(ours), *std::min_element(ours.begin(), ours.end()),
                median(floor), *std::min_element(floor.begin(), floor.end()), median(ours) / median(floor));
    return 0;
}

// A 1 MB article: the long fixture article five times over.
PellarKit::XArticleDetail megabyteArticle(const QString &base)
{
    // Asks the service directly, with no cookies and no token, so the article is fetched as a
    // signed-out reader would.
    PellarKit::PellarXService reader(std::make_shared<PellarKit::APIClient>(
        environment(base), PellarKit::APIClient::cookielessSession(), [] { return std::optional<QString>(); }));
    auto article = awaitTask(reader.article(longArticle));
    // A copy, because article.content grows in the loop; appending it to itself would double the
    // text on every turn.
    const QString content = article.content;
    // The size is counted in UTF-8 bytes, not in QString's 16-bit units. A text of 200,000 bytes
    // is appended four times: with the four separators of two bytes that makes 1,000,008, and the
    // loop ends.
    while (article.content.toUtf8().size() < 1000 * 1000)
        article.content += QStringLiteral("\n\n") + content;
    return article;
}

// Opens the enlarged article in the reader's main window, waits until it is fully rendered and
// settled, and prints the memory of the whole process tree. It also writes the HTML that
// childMemoryFloor loads, so it has to run first with the same folder.
int childMemoryOurs(const QString &base, const QString &folder)
{
    AppModel model(environment(base));
    const auto article = megabyteArticle(base);
    MarkdownBody *body = nullptr;
    MainWindow::Hooks hooks;
    // Takes the place of the window's usual article page. The id is ignored: whatever is selected,
    // the page is built from the enlarged article, which the service itself does not have. The
    // body is noted on the way, as the code below waits for it and listens to it.
    hooks.articlePage = [&](const QString &, QWidget *parent) -> QWidget * {
        auto *scroll = new QScrollArea(parent);
        scroll->setWidgetResizable(true);
        auto *page = new ArticlePage(model, article, ContentLanguage::en, {}, {});
        scroll->setWidget(page);
        body = page->body();
        return scroll;
    };
    MainWindow window(model, hooks);
    window.resize(windowWidth, windowHeight);
    window.show();
    waitUntil([&] { return window.feed().listing().has_value(); }, 30000);
    // As the reader does: a render page made ready while the window is idle.
    if (!freshPages) {
        // No ReaderApp is created here, so the steps that lead to a ready page are done by hand:
        // switch it on, wait the reader's own delay, prepare, then wait until the page is ready.
        ReadyRenderView::shared().setEnabled(true);
        pause(ReaderApp::readyViewDelay);
        MarkdownBody::prepareReadyView();
        waitUntil([] { return ReadyRenderView::shared().isWaitingViewReady(); }, 10000);
    }
    // Makes the window ask the hook for a page. Selecting before the ready page is there would
    // give the article a new view and change what is measured.
    window.feed().setSelected(longArticle);
    waitUntil([&] { return body != nullptr; }, 30000);
    // The whole document, not the part of it rendered so far.
    bool rendered = false;
    QObject::connect(&body->rendered(), &RenderedMarkdown::renderEvent, body,
                     [&](const Scrivlet::MarkdownRenderEvent &event) {
                         if (event.kind() == Scrivlet::MarkdownRenderEvent::Kind::rendered)
                             rendered = true;
                     });
    waitUntil([&] { return rendered; }, 120000);
    // Both sides are measured as a reader finds them a while after opening:
    // by then the engine has collected what the render left behind.
    pause(settledMs - 1000);
    QFile file(QDir(folder).filePath(QStringLiteral("article-1m.html")));
    file.open(QIODevice::WriteOnly);
    file.write(snapshot(bodyPage(*body)).toUtf8());
    file.close();
    pause(1000);
    if (qEnvironmentVariableIsSet("PELLARX_BENCH_PHASES")) {
        std::optional<QString> heap;
        // The answer arrives through the event loop, so heap has to stay in scope until the wait
        // below is over. The shift by 20 in the script turns bytes into MB.
        bodyPage(*body).runJavaScript(
            QStringLiteral(
                "JSON.stringify({used: performance.memory.usedJSHeapSize >> 20, total: "
                "performance.memory.totalJSHeapSize >> 20, nodes: document.getElementsByTagName('*').length, "
                "w: innerWidth, h: innerHeight, fonts: [...document.fonts].map(f => f.family + ' ' + f.weight + ' ' + "
                "f.status)})"),
            [&heap](const QVariant &value) { heap = value.toString(); });
        waitUntil([&] { return heap.has_value(); }, 10000);
        std::fprintf(stderr, "render page: %s\n", qPrintable(heap.value_or(QString())));
    }
    // Three words: a label, the memory in KiB and the height of the content in pixels. The parent
    // splits them at the spaces.
    std::printf("memory %ld %.0f\n", residentKiB(), body->rendered().contentHeight());
    return 0;
}

// Loads the HTML saved by childMemoryOurs in a process of its own, waits the same settling time
// and prints its memory. Only the folder is needed, as the service plays no part here.
int childMemoryFloor(const QString &folder)
{
    QWebEngineView view;
    view.resize(windowWidth, windowHeight);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] { loaded = true; });
    view.load(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("article-1m.html"))));
    waitUntil([&] { return loaded; }, 120000);
    pause(settledMs);
    if (qEnvironmentVariableIsSet("PELLARX_BENCH_PHASES")) {
        std::optional<QString> heap;
        view.page()->runJavaScript(
            QStringLiteral(
                "JSON.stringify({used: performance.memory.usedJSHeapSize >> 20, total: "
                "performance.memory.totalJSHeapSize >> 20, nodes: document.getElementsByTagName('*').length, "
                "w: innerWidth, h: innerHeight})"),
            [&heap](const QVariant &value) { heap = value.toString(); });
        waitUntil([&] { return heap.has_value(); }, 10000);
        std::fprintf(stderr, "bare page: %s\n", qPrintable(heap.value_or(QString())));
    }
    // The 0 stands where the other side prints a height, so that both lines have three words and
    // pass the same check in the parent.
    std::printf("memory %ld 0\n", residentKiB());
    return 0;
}

// Pictures of the article page: appearance, interface language, article.
int childShots(const QString &base, const QString &folder)
{
    // The first pictures are made from a bare ArticleView without a ReaderApp, so fonts and style
    // are set up here.
    ReadingFonts::registerReadingFonts();
    styleProgram();
    AppModel model(environment(base));
    // One picture: the name becomes the file's name, and the article is the id to open.
    struct Shot {
        const char *name;
        Appearance appearance;
        PellarKit::AppLanguage language;
        const char *article;
        double scrollTo; // share of the page
    };
    const std::vector<Shot> shots{
        {"en-light-short", Appearance::light, PellarKit::AppLanguage::en, "art-notes-search-engine", 0},
        {"en-dark-short", Appearance::dark, PellarKit::AppLanguage::en, "art-notes-search-engine", 0},
        {"en-light-short-foot", Appearance::light, PellarKit::AppLanguage::en, "art-notes-search-engine", 1},
        {"ja-light-japanese", Appearance::light, PellarKit::AppLanguage::ja, "art-yamagoya-nikki", 0},
        {"ja-dark-japanese", Appearance::dark, PellarKit::AppLanguage::ja, "art-yamagoya-nikki", 0},
        {"en-light-longest-top", Appearance::light, PellarKit::AppLanguage::en, "art-shell-handbook", 0},
        {"en-dark-longest-middle", Appearance::dark, PellarKit::AppLanguage::en, "art-shell-handbook", 0.5},
        {"en-light-longest-end", Appearance::light, PellarKit::AppLanguage::en, "art-shell-handbook", 1},
        {"ja-dark-longest-end", Appearance::dark, PellarKit::AppLanguage::ja, "art-shell-handbook", 1},
    };
    for (const Shot &shot : shots) {
        // Appearance, palette and language belong to the whole program, so they are set before the
        // view is created and hold until the next shot changes them.
        DesktopAppearance::shared().setOverride(shot.appearance);
        QApplication::setPalette(Palette::qtPalette(shot.appearance));
        PellarKit::L10n::setLanguage(shot.language);
        ArticleView view(model, QString::fromLatin1(shot.article), {});
        view.resize(900, 820);
        view.show();
        // The page and its body appear some time after the view does, so both are checked before
        // the skeleton is asked about.
        waitUntil(
            [&] { return view.page() && view.page()->body() && !view.page()->body()->rendered().showsSkeleton(); },
            60000);
        pause(2500);
        QScrollBar *bar = view.scrollArea()->verticalScrollBar();
        // Done after the pause, since the maximum depends on the height of the finished layout.
        // With a maximum of 4001, a share of 0.5 gives 2000, as the fraction is dropped. The
        // second pause lets the part scrolled to be painted before the picture is taken.
        bar->setValue(static_cast<int>(shot.scrollTo * bar->maximum()));
        pause(1500);
        view.grab().save(QDir(folder).filePath(QString::fromLatin1(shot.name) + QStringLiteral(".png")));
        std::printf("shot %s\n", shot.name);
    }
    {
        // In the reader's own window, where articles share a ready render
        // page: a short article, then the longest in the page it left.
        DesktopAppearance::shared().setOverride(Appearance::light);
        QApplication::setPalette(Palette::qtPalette(Appearance::light));
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        // Lives in this block alone, so the reader and its window are gone before the author
        // pictures are made.
        ReaderApp reader(environment(base));
        MainWindow &window = reader.openMainWindow();
        window.resize(windowWidth, windowHeight);
        waitUntil([&] { return window.feed().listing().has_value(); }, 30000);
        waitUntil([] { return ReadyRenderView::shared().isWaitingViewReady(); }, 10000);
        for (const char *article : {"art-notes-search-engine", "art-shell-handbook"}) {
            // Used here for its waiting, not its time: it returns once the article has been
            // rendered.
            openOurs(window, QString::fromLatin1(article), nullptr);
            pause(2000);
            const QString name = QStringLiteral("window-") + QString::fromLatin1(article);
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
            std::printf("shot %s\n", qPrintable(name));
        }
    }
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        DesktopAppearance::shared().setOverride(appearance);
        QApplication::setPalette(Palette::qtPalette(appearance));
        PellarKit::L10n::setLanguage(PellarKit::AppLanguage::en);
        const QString suffix = appearance == Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AuthorView author(model, QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor"), {});
        author.setBack({[] { return true; }, {}});
        author.resize(900, 820);
        author.show();
        waitUntil([&] { return author.state() == AuthorView::State::shown; }, 20000);
        pause(1000);
        author.grab().save(QDir(folder).filePath(QStringLiteral("author") + suffix + QStringLiteral(".png")));
        // Filled by hand with an id and a title; the other fields keep their defaults, and no
        // article is loaded for this picture.
        PellarKit::XArticle card;
        card.id = QStringLiteral("art-notes-search-engine");
        card.title = QStringLiteral("Building a tiny search engine for your notes");
        ReportSheet sheet(model, card);
        sheet.show();
        pause(500);
        sheet.grab().save(QDir(folder).filePath(QStringLiteral("report") + suffix + QStringLiteral(".png")));
        std::printf("shot author and report%s\n", qPrintable(suffix));
    }
    return 0;
}

// Starts this same program again in a child mode and returns what it printed. Its stderr goes
// straight through to the terminal, so phase lines are visible there and do not get into the
// result. The trimming removes the line end, which would otherwise stick to the last field after
// splitting.
QString runChild(QStringList arguments)
{
    // The flag is a global variable of this process, so a child learns of it through its
    // arguments.
    if (freshPages)
        arguments.append(QStringLiteral("--fresh-pages"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Ten minutes at most, instead of the 30 seconds that are the default and too short for the
    // memory runs with their long pauses.
    child.waitForFinished(600000);
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    prepareProgram();
    // Sends Qt's standard writable locations to test folders, so the user's own settings are
    // neither read nor changed. Children pass through here as well.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Gives the word after a switch, or an empty string if the switch is missing or comes last. An
    // empty --child means that this process is the parent.
    const auto value = [&](const QString &name) {
        const auto at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    freshPages = arguments.contains(QStringLiteral("--fresh-pages"));
    const QString mode = value(QStringLiteral("--child"));
    const QString base = value(QStringLiteral("--base"));
    const QString folder = value(QStringLiteral("--folder"));
    // At least one sample, because childOpen takes the minimum of its lists. Text that is not a
    // number reads as 0 and becomes 1.
    if (mode == u"open")
        return childOpen(base, std::max(1, value(QStringLiteral("--samples")).toInt()), folder);
    if (mode == u"memory-ours")
        return childMemoryOurs(base, folder);
    if (mode == u"memory-floor")
        return childMemoryFloor(folder);
    if (mode == u"shots")
        return childShots(base, folder);

    QProcess service;
    // The system chooses the port, and the service reports its address as the last word of its
    // first line. Waiting for that line also makes sure that the service is up before a child
    // needs it.
    service.start(QStringLiteral(PELLAR_SAMPLE_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!service.waitForReadyRead(20000)) {
        std::fprintf(stderr, "the sample service did not start\n");
        return 1;
    }
    const QString serviceBase = QString::fromUtf8(service.readLine().trimmed()).section(u' ', -1);
    // Holds the HTML files passed from one child to another, so it has to live until the last
    // child has ended.
    QTemporaryDir scratch;
    const QString shots = value(QStringLiteral("--shots"));
    if (!shots.isEmpty()) {
        // Saving a picture does not create missing folders, so this is done first.
        QDir().mkpath(shots);
        std::printf("%s\n",
                    qPrintable(runChild({QStringLiteral("--child"), QStringLiteral("shots"), QStringLiteral("--base"),
                                         serviceBase, QStringLiteral("--folder"), shots})));
    } else {
        const QString samples
            = value(QStringLiteral("--samples")).isEmpty() ? QStringLiteral("7") : value(QStringLiteral("--samples"));
        // --samples 0 measures the memory alone.
        const QStringList open = samples == u"0"
            ? QStringList()
            : runChild({QStringLiteral("--child"), QStringLiteral("open"), QStringLiteral("--base"), serviceBase,
                        QStringLiteral("--folder"), scratch.path(), QStringLiteral("--samples"), samples})
                  .split(u' ');
        // Must come before the floor's run, which loads the file that this child writes to the
        // scratch folder.
        const QStringList ours
            = runChild({QStringLiteral("--child"), QStringLiteral("memory-ours"), QStringLiteral("--base"), serviceBase,
                        QStringLiteral("--folder"), scratch.path()})
                  .split(u' ');
        const QStringList floor = runChild({QStringLiteral("--child"), QStringLiteral("memory-floor"),
                                            QStringLiteral("--folder"), scratch.path()})
                                      .split(u' ');
        std::printf("| measure | ours | floor | ratio |\n|---|---|---|---|\n");
        if (open.size() == 6)
            std::printf("| open a 200 KB article until its body is rendered (median ms; min) | %s (%s) | %s (%s) | "
                        "%s |\n",
                        qPrintable(open[1]), qPrintable(open[2]), qPrintable(open[3]), qPrintable(open[4]),
                        qPrintable(open[5]));
        // A child that printed nothing gives a list with one empty string, so its size is 1 and
        // the row is left out instead of showing zeros.
        if (ours.size() == 3 && floor.size() == 3) {
            // KiB to MB: 524288 becomes 512.
            const double a = ours[1].toDouble() / 1024;
            const double b = floor[1].toDouble() / 1024;
            std::printf("| resident memory, feed and a 1 MB article (%s px tall) open (MB) | %.0f | %.0f | %.2f |\n",
                        qPrintable(ours[2]), a, b, a / b);
        }
    }
    service.terminate();
    service.waitForFinished(5000);
    return 0;
}
