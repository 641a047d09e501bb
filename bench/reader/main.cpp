// Start-up and scrolling of the reader's main window against the sample
// service on loopback, each beside its floor, in one run. See README.md.
#include <PellarX/app/ProgramStart.h>
#include <PellarX/app/ReaderApp.h>
#include <PellarX/components/ArticleRow.h>
#include <PellarX/feed/FeedColumn.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/FeedListModel.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/look/DesktopAppearance.h>

#include <PellarKit/articles/XListing.h>
#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/publishing/Topics.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// An odd number, so the median is a round that was really measured: the fifth of the nine sorted
// times.
constexpr int rounds = 9;
// How many articles the service is asked to add before the scrolling is measured; the startup
// rounds run before that.
constexpr int bulkRows = 1000;
constexpr int scrollStep = 120;
// Printed beside the longest frame as the goal. Exceeding it does not change the exit code.
constexpr double frameBudgetMs = 50;

PellarKit::ServerEnvironment loopback(const QString &base)
{
    return PellarKit::ServerEnvironment(QStringLiteral("Local"), QUrl(base),
                                        QUrl(QStringLiteral("https://site.example")), QStringLiteral("pellar"));
}

// The parent times the arrival of this line through a pipe, where stdout is buffered in blocks.
// The flush sends it at once, so the time does not include the child's shutdown.
void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

// Reports once the feed list has painted a frame with rows in it.
class FirstRows final : public QObject {
public:
    // Both arguments are kept as references, so the column and the clock must outlive this object.
    // The filter sits on the viewport because a scroll area's contents are painted there, not on
    // the list widget itself.
    explicit FirstRows(PellarX::FeedColumn &column, const QElapsedTimer &clock)
        : m_column(column)
        , m_clock(clock)
    {
        column.list()->viewport()->installEventFilter(this);
    }

    // Runs before the viewport handles the paint event, so at this point the rows are not painted
    // yet. Paints that come while the column shows another state, or while the model is empty, are
    // passed over. The zero timer fires once control is back in the event loop, after this paint,
    // and then prints the line and ends app.exec().
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_column.shownState() == QStringLiteral("list")
            && m_column.rows()->rowCount() > 0) {
            m_done = true;
            if (qEnvironmentVariableIsSet("PHASES"))
                fprintf(stderr, "painted %lld\n", m_clock.elapsed());
            QTimer::singleShot(0, [] {
                say("painted");
                QCoreApplication::quit();
            });
        }
        // False lets the event go on to the list; true would swallow the paint and the rows would
        // not appear.
        return false;
    }

private:
    PellarX::FeedColumn &m_column;
    const QElapsedTimer &m_clock;
    bool m_done = false;
};

// The child's own clock starts before the program is prepared and serves the PHASES lines on
// stderr alone. The figure in the table comes from the parent, which also counts the time the
// process needs to start. The stderr lines cannot be mistaken for the awaited line, as the parent
// keeps the two channels apart.
int childStartup(int argc, char **argv, const QString &base)
{
    QElapsedTimer t;
    t.start();
    PellarX::prepareProgram();
    QApplication app(argc, argv);
    PellarX::describeProgram();
    if (qEnvironmentVariableIsSet("PHASES"))
        fprintf(stderr, "app %lld\n", t.elapsed());
    PellarX::ReaderApp reader(loopback(base));
    if (qEnvironmentVariableIsSet("PHASES"))
        fprintf(stderr, "reader %lld\n", t.elapsed());
    auto &window = reader.openMainWindow();
    if (qEnvironmentVariableIsSet("PHASES"))
        fprintf(stderr, "window %lld\n", t.elapsed());
    // Declared last, so it goes before the clock, the reader and the window it refers to. It is
    // installed before the event loop starts, so a paint delivered by that loop is seen.
    FirstRows watch(*window.feedColumn(), t);
    return app.exec();
}

// Frame times of scrolling a list from top to bottom, one step per frame.
std::vector<double> scrollFrames(QAbstractItemView &view)
{
    std::vector<double> frames;
    auto *bar = view.verticalScrollBar();
    bar->setValue(0);
    // Paints the top of the list before the clock is used, so that the first step does not pay for
    // the initial frame.
    view.viewport()->repaint();
    QElapsedTimer clock;
    // The last step is cut to what is left: with a maximum of 300 the bar goes to 120, 240 and
    // 300, which makes three frames. The maximum is read again on each turn, so a range that
    // changes while scrolling is followed to its end. A list that fits its viewport has a maximum
    // of 0 and gives no frames.
    while (bar->value() < bar->maximum()) {
        clock.start();
        bar->setValue(std::min(bar->maximum(), bar->value() + scrollStep));
        // repaint() paints before it returns, where update() would only queue the work and might
        // merge several steps into one paint. The events handled next belong to the frame too, so
        // work that the step put off is counted.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        frames.push_back(clock.nsecsElapsed() / 1e6);
    }
    return frames;
}

// Loads the whole feed first, then scrolls the reader's list and a stock list in the same process,
// and prints both results as one line of JSON. Nothing is timed until the last page has arrived,
// so loading does not show up in the frame times.
int childScroll(int argc, char **argv, const QString &base)
{
    PellarX::prepareProgram();
    QApplication app(argc, argv);
    PellarX::describeProgram();
    PellarX::ReaderApp reader(loopback(base));
    auto &window = reader.openMainWindow();
    auto &feed = window.feed();
    QEventLoop loop;
    // Has no time limit of its own. If the service stops answering, the parent's limit in
    // timeToLine ends this child.
    const auto waitUntil = [&](auto done) {
        while (!done())
            loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    waitUntil([&] { return feed.listing().has_value(); });
    // One page at a time: the next one is asked for after the controller says that the last
    // request is over, until the listing has no more.
    while (feed.listing()->hasMore) {
        feed.loadMore();
        waitUntil([&] { return !feed.loadingMore(); });
    }
    auto *list = window.feedColumn()->list();
    // Taken from the model after loading, so the table shows the number of rows really scrolled,
    // which need not equal bulkRows.
    const int rows = window.feedColumn()->rows()->rowCount();
    const auto ours = scrollFrames(*list);

    // The floor: a stock list view over the same texts, same size.
    QStringList texts;
    for (const auto &row : window.feedColumn()->rows()->rows())
        texts.push_back(row.article.title + u'\n' + row.article.summary + u'\n' + row.article.authorName);
    QStringListModel model(texts);
    QListView plain;
    plain.setModel(&model);
    // Makes the scroll bar count pixels. If it counted items, a step of 120 would jump 120 rows,
    // and the two lists could not be compared.
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The same size as the reader's list, so that both repaint an equal area for each frame.
    plain.resize(list->size());
    plain.show();
    const auto floor = scrollFrames(plain);

    // Sorts a copy and takes the element at size / 2: the third of five, and also the third of
    // four. An empty run gives 0 for the median and the longest frame instead of reading past the
    // end.
    const auto describe = [](const std::vector<double> &frames) {
        auto sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        return QJsonObject{{QStringLiteral("frames"), static_cast<int>(frames.size())},
                           {QStringLiteral("median"), sorted.empty() ? 0 : sorted[sorted.size() / 2]},
                           {QStringLiteral("max"), sorted.empty() ? 0 : sorted.back()}};
    };
    const QJsonObject result{{QStringLiteral("rows"), rows},
                             {QStringLiteral("ours"), describe(ours)},
                             {QStringLiteral("floor"), describe(floor)}};
    // Compact, because the parent reads a single line. Indented JSON would be cut off after its
    // opening brace.
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

// Screenshots of the window in the light and the dark appearance, with an
// article selected, in English and in Japanese: for looking at, not timed.
int childShots(int argc, char **argv, const QString &base, const QString &folder)
{
    PellarX::prepareProgram();
    QApplication app(argc, argv);
    PellarX::describeProgram();
    PellarX::ReaderApp reader(loopback(base));
    auto &window = reader.openMainWindow();
    QEventLoop loop;
    // Handles events for a fixed time, so that loading, layout and painting can go on before the
    // next step.
    const auto settle = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            loop.processEvents(QEventLoop::AllEvents, 20);
    };
    while (!window.feed().listing())
        settle(50);
    settle(400);
    const auto &rows = window.feedColumn()->rows()->rows();
    // Selects the first article that is not the one in rows[1], then stops. This reads rows[1], so
    // the listing must have at least two rows.
    for (const auto &row : rows) {
        if (row.kind == PellarX::FeedListModel::Kind::Article && row.article.id != rows[1].article.id) {
            window.feed().setSelected(row.article.id);
            break;
        }
    }
    window.feedColumn()->list()->setFocus();
    for (const PellarKit::AppLanguage language : {PellarKit::AppLanguage::en, PellarKit::AppLanguage::ja}) {
        PellarKit::L10n::setLanguage(language);
        for (const auto appearance : {PellarX::Appearance::light, PellarX::Appearance::dark}) {
            PellarX::DesktopAppearance::shared().setOverride(appearance);
            settle(300);
            // All three texts go into one arg() call, so a percent sign in the folder's path is
            // not taken for a place marker.
            const QString name
                = QStringLiteral("%1/window-%2-%3.png")
                      .arg(folder, language.rawValue(),
                           appearance == PellarX::Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"));
            window.grab().save(name);
        }
    }
    say("done");
    return 0;
}

// ---- the parent: starts the service, runs the children, prints the table.

QByteArray request(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &post = {})
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = post.isEmpty() ? manager.get(r) : manager.post(r, post);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const auto body = reply->readAll();
    reply->deleteLater();
    return body;
}

// Milliseconds from starting the program to its first line, or -1.
double timeToLine(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  QByteArray *line = nullptr, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    // The clock is already running, so creating the process is part of the measured time.
    process.start(program, arguments);
    // Output can arrive in pieces, so readiness alone is not enough: the loop goes on until a full
    // line is there, with the time that remains. waitForReadyRead also returns false when the
    // program ends, which leaves the loop early.
    while (!process.canReadLine() && clock.elapsed() < timeoutMs) {
        if (!process.waitForReadyRead(static_cast<int>(timeoutMs - clock.elapsed())))
            break;
    }
    // Taken before the line is read and before the wait for the exit, so neither counts.
    const double ms = clock.nsecsElapsed() / 1e6;
    const auto read = process.readLine().trimmed();
    if (line)
        *line = read;
    // The program gets ten seconds to end by itself and is then killed, so that it does not run on
    // beside the next measurement and slow it down.
    process.waitForFinished(10000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return read.isEmpty() ? -1 : ms;
}

// Takes its own copy to sort, so the caller's order stays. For an even count it gives the upper of
// the two middle values: 3 for 1, 2, 3, 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int parent(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString floorProgram = QStringLiteral(PELLARX_FEED_FLOOR_PATH);

    QProcess service;
    // Port 0 lets the system pick a free port. The service then names its address as the last word
    // of its first line, which is why the line is read before anything else is started.
    service.start(QStringLiteral(PELLAR_SAMPLE_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!service.waitForReadyRead(20000)) {
        std::fprintf(stderr, "the sample service did not start\n");
        return 1;
    }
    const auto listening = QString::fromUtf8(service.readLine().trimmed());
    const QString base = listening.section(u' ', -1);
    QNetworkAccessManager manager;

    // A fresh user: settings of their own for every child.
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // Chromium refuses to start as root with its sandbox on, so the engine's processes would not
    // come up.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    // The floor paints the first page's rows, written out as the window shows them.
    const auto page = QJsonDocument::fromJson(
        request(manager, QUrl(base + QStringLiteral("/v1/apps/pellar/notes/published?lang=en"))));
    const auto data = page.object().value(QStringLiteral("data")).toObject();
    QJsonArray rows;
    // Featured articles come first, then the rest, and both go through the reader's own ArticleRow
    // so that the floor paints the same texts. The JSON passes through text because fromJson takes
    // an nlohmann value and not a Qt one. The four keys must match those the floor program reads;
    // an absent chip or summary is written as an empty string.
    for (const auto *key : {"featured", "items"}) {
        for (const auto &value : data.value(QLatin1String(key)).toArray()) {
            const auto json = nlohmann::json::parse(QJsonDocument(value.toObject()).toJson().toStdString());
            const auto row = PellarX::ArticleRow::make(PellarKit::XArticle::fromJson(json), QStringLiteral("en"));
            rows.push_back(QJsonObject{{QStringLiteral("chip"), row.topicChip.value_or(QString())},
                                       {QStringLiteral("title"), row.title},
                                       {QStringLiteral("summary"), row.summary.value_or(QString())},
                                       {QStringLiteral("meta"), row.meta}});
        }
    }
    QFile rowsFile(home.filePath(QStringLiteral("rows.json")));
    rowsFile.open(QIODevice::WriteOnly);
    rowsFile.write(QJsonDocument(rows).toJson());
    // Closing writes out what is still buffered, before the floor program opens the file.
    rowsFile.close();

    std::vector<double> ours, floor;
    // One of each to warm the disk cache, then alternate.
    timeToLine(self, {QStringLiteral("--startup"), base}, environment);
    timeToLine(floorProgram, {rowsFile.fileName()}, environment);
    // Alternating spreads a slow drift of the machine, such as heat or background work, over both
    // programs instead of one.
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(timeToLine(self, {QStringLiteral("--startup"), base}, environment));
        floor.push_back(timeToLine(floorProgram, {rowsFile.fileName()}, environment));
    }
    // Needs a vector that is not empty, which holds as rounds is above 0. A failed run is stored
    // as -1 and then shows in the min column.
    const auto minimum = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("\ncold start to the first feed rows painted (%d rounds, ms)\n\n", rounds);
    std::printf("| program | median | min |\n|---|---|---|\n");
    std::printf("| reader (sample service over loopback) | %.0f | %.0f |\n", median(ours), minimum(ours));
    std::printf("| floor (bare Qt Widgets, rows from a file) | %.0f | %.0f |\n", median(floor), minimum(floor));
    std::printf("\nratio of the medians: %.2fx (goal <= 1.2x)\n", median(ours) / median(floor));

    // Sent after the startup rounds, so that those measure the service's short feed. The body here
    // is {"count": 1000}.
    request(manager, QUrl(base + QStringLiteral("/__control/articles/bulk")),
            QByteArrayLiteral("{\"count\": ") + QByteArray::number(bulkRows) + '}');
    QByteArray line;
    // The returned time is not used; the child's line of JSON is what counts. The limit is 300
    // seconds instead of 60, as the child loads the whole feed page by page before it prints.
    timeToLine(self, {QStringLiteral("--scroll"), base}, environment, &line, 300000);
    // Without a line the objects are empty, the figures read as 0, and the check before the last
    // division prints a ratio of 0.00.
    const auto result = QJsonDocument::fromJson(line).object();
    const auto o = result.value(QStringLiteral("ours")).toObject();
    const auto f = result.value(QStringLiteral("floor")).toObject();
    std::printf("\nscrolling the feed from top to bottom, %d rows, %d px a frame (ms a frame)\n\n",
                result.value(QStringLiteral("rows")).toInt(), scrollStep);
    std::printf("| list | frames | median | longest |\n|---|---|---|---|\n");
    std::printf("| reader's feed list | %d | %.1f | %.1f |\n", o.value(QStringLiteral("frames")).toInt(),
                o.value(QStringLiteral("median")).toDouble(), o.value(QStringLiteral("max")).toDouble());
    std::printf("| floor (stock list view, same texts) | %d | %.1f | %.1f |\n",
                f.value(QStringLiteral("frames")).toInt(), f.value(QStringLiteral("median")).toDouble(),
                f.value(QStringLiteral("max")).toDouble());
    std::printf("\nlongest frame: %.1f ms (goal <= %.0f ms); median ratio %.2fx\n",
                o.value(QStringLiteral("max")).toDouble(), frameBudgetMs,
                f.value(QStringLiteral("median")).toDouble() > 0
                    ? o.value(QStringLiteral("median")).toDouble() / f.value(QStringLiteral("median")).toDouble()
                    : 0.0);

    service.terminate();
    service.waitForFinished(5000);
    return 0;
}

} // namespace

// The mode is chosen before any application object exists, since each branch creates its own. A
// switch with too few arguments, such as --scroll without an address, matches no branch and runs
// the whole benchmark.
int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--startup") == 0)
        return childStartup(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "--shots") == 0)
        return childShots(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "--scroll") == 0)
        return childScroll(argc, argv, QString::fromLocal8Bit(argv[2]));
    return parent(argc, argv);
}
