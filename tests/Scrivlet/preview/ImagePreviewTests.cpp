/*
 * Opens real preview windows and checks their size, state, actions, texts and pixels. A test draws
 * an image, encodes it, and hands it over as a data address or through an HTTP server that runs in
 * the same thread. Both sides therefore advance only while events are processed, and most tests
 * wait until the window has left its loading state before they check the result. Screen area,
 * download limit, language and clipboard are shared by the whole process, so the first two are
 * reset after each test and the language by the test that changes it.
 */
#include <Scrivlet/localization/MarkdownRenderLocalization.h>
#include <Scrivlet/preview/MarkdownImagePreviewView.h>
#include <Scrivlet/preview/MarkdownImagePreviewWindow.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using Preview = MarkdownImagePreviewWindow;
using State = MarkdownImagePreviewWindow::State;
using Scheme = MarkdownRenderOptions::ColorScheme;

namespace {

// The waits end on what they wait for; the limit only stops a test that
// would otherwise hang.
constexpr int patienceMs = 20000;

// Three colours in a layout without mirror symmetry: orange top left, green bottom right, blue in
// the other two quarters. An image that comes back flipped or turned upside down would not compare
// equal.
QImage testImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x2e, 0x86, 0xc1));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(), size / 2), QColor(0xf3, 0x9c, 0x12));
    painter.fillRect(QRect(QPoint(size.width() / 2, size.height() / 2), size / 2), QColor(0x27, 0xae, 0x60));
    return image;
}

// Pixels that compress badly, for bodies of a known least size.
QImage noiseImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels, and so the same encoded size, on every run. At 64 × 64
    // the image holds 12288 bytes of random colour, which PNG can hardly shrink, so it stays well
    // above a limit of 4096.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return image;
}

// The buffer writes straight into the byte array. The format name goes to Qt's image writer, so
// another format needs a plugin that can write it.
QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Base64 keeps the payload free of characters an address would have to escape. The media type goes
// in unchecked, so a test can label bytes as something they are not.
QUrl dataUrl(const QByteArray &bytes, const QByteArray &mediaType = "image/png")
{
    return QUrl(QString::fromLatin1("data:" + mediaType + ";base64," + bytes.toBase64()));
}

// QImage's comparison also takes the pixel format into account, and a decoder may pick another one
// than the image was drawn in. Converting both sides leaves size and colours to decide.
bool sameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// What one path of the test server answers.
struct Route {
    // The defaults describe a complete, honest PNG reply, so a test names just the fields in which
    // its answer differs.
    int status = 200;
    QByteArray contentType = "image/png";
    QByteArray body = {};
    // Content-Length as sent: the body's own, another, or none at all (the
    // body then ends when the connection closes).
    enum class Length { body, none, announced } length = Length::body;
    // Read only when the length is announced; it may be far from the size of the body that is
    // really sent.
    qint64 announcedLength = 0;
    // Sends the answer, or only its headers and body so far, and then keeps
    // the connection open without another byte.
    bool stalls = false;
    // Never answers at all.
    bool silent = false;
};

// An HTTP/1.1 server on loopback in the test's own event loop, for bytes the
// sample service cannot serve (a real PNG) and for answers cut short.
class TestServer final {
public:
    // Port 0 lets the system choose a free port, so that test runs side by side do not collide.
    // Listening can fail, which is why the tests assert isListening() before they ask for an
    // address.
    TestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }
    // A second route for the same path replaces the first. The route is looked up when a request
    // arrives, so it has to be set before the preview opens the address.
    void route(const QByteArray &path, Route route) { m_routes[path] = std::move(route); }

    // Counts requests whose headers have arrived in full, including those for silent routes and
    // unknown paths. A test can thus tell that the client is now waiting for an answer.
    int requests() const { return m_requests; }
    // Connections the client closed before the server did.
    int abandoned() const { return m_abandoned; }

private:
    // Serves one connection. The request text and the closing flag are shared by the two handlers
    // below and live as long as these connections do, since accept() itself returns at once.
    void accept(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        auto closing = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, closing] {
            *request += socket->readAll();
            // The headers may come in several pieces; until the blank line that ends them is
            // there, the handler keeps what it has and waits for more.
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "GET /slow.png HTTP/1.1" splits into three parts, of which the second is the path.
            // value(1) gives an empty path for a malformed line instead of reading past the end of
            // the list.
            const QList<QByteArray> requestLine = request->left(request->indexOf("\r\n")).split(' ');
            request->clear();
            ++m_requests;
            const QByteArray path = requestLine.value(1);
            const auto found = m_routes.find(path);
            const Route route
                = found != m_routes.end() ? found->second : Route{404, "text/plain", "not found", {}, {}, false, false};
            // The request is already counted here and the closing flag is still false, so when the
            // client gives up on a silent route, that counts as abandoned.
            if (route.silent)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + " Test\r\n";
            reply += "Content-Type: " + route.contentType + "\r\n";
            if (route.length == Route::Length::body)
                reply += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
            else if (route.length == Route::Length::announced)
                reply += "Content-Length: " + QByteArray::number(route.announcedLength) + "\r\n";
            reply += "Connection: close\r\n\r\n";
            reply += route.body;
            socket->write(reply);
            // The flag must be set before the disconnect, because the disconnected handler can run
            // from within that call and would otherwise count the server's own close as abandoned.
            // disconnectFromHost() still sends what is waiting to be written.
            if (!route.stalls) {
                *closing = true;
                socket->disconnectFromHost();
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, closing] {
            if (!*closing)
                ++m_abandoned;
            // The socket is in the middle of emitting this signal, so it may not be deleted
            // directly.
            socket->deleteLater();
        });
    }

    QTcpServer m_server;
    std::map<QByteArray, Route> m_routes;
    int m_requests = 0;
    int m_abandoned = 0;
};

// Waits until the window is shown or failed; true covers both, so callers check the state
// afterwards. If the window is deleted meanwhile, the guard turns null, which ends the wait at
// once and gives false.
bool settles(Preview *window)
{
    QPointer<Preview> guard(window);
    return QTest::qWaitFor([&] { return !guard || guard->state() != State::loading; }, patienceMs) && guard;
}

// Reads the table from the application's resources. A missing or unreadable table gives an empty
// object, in which every text looked up is empty, so the caller's checks fail for that language.
QJsonObject shippedTable(const QString &code)
{
    QFile file(u":/scrivlet/i18n/render.%1.json"_s.arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class ImagePreviewTests : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so tests may leave their windows open. The two overrides
    // are static and would otherwise change the sizes and limits seen by the next test.
    void TearDown() override
    {
        Preview::setScreenAreaForTesting(std::nullopt);
        Preview::setMaximumDownloadBytesForTesting(std::nullopt);
        // Collected first: a window takes its menus, which are top-level
        // widgets too, with it.
        QList<QPointer<Preview>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<Preview *>(widget))
                windows.append(window);
        }
        // If deleting one window took another with it, that one's pointer would be null by now,
        // and deleting null does nothing.
        qDeleteAll(windows);
    }

    // The preview's outer chrome (title bar) plus its own (the toolbar): what
    // the image's height has to leave room for.
    static int chromeHeight(const Preview &window)
    {
        // With a frame 540 high, a window of 512 and a content area of 472, this gives 28 + 40 =
        // 68. The frame's share is known only once the window is on the screen.
        return (window.frameGeometry().height() - window.height()) + (window.height() - window.contentArea()->height());
    }
};

} // namespace

TEST_F(ImagePreviewTests, opensAtItsInitialSizeWithASpinnerAndNothingToShare)
{
    TestServer server;
    ASSERT_TRUE(server.isListening());
    // The route never answers, so the window stays in its loading state for as long as the checks
    // need.
    server.route("/slow.png", Route{.silent = true});
    Preview *window = Preview::open(server.url(u"/slow.png"_s), Scheme::automatic);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    EXPECT_EQ(window->state(), State::loading);
    // The title comes from the last part of the address and is there before a single byte has
    // arrived.
    EXPECT_EQ(window->windowTitle(), u"slow.png"_s);
    EXPECT_EQ(window->contentArea()->size(), Preview::initialContentSize);
    EXPECT_GE(window->width(), Preview::minimumWindowSize.width());
    EXPECT_EQ(window->minimumSize(), Preview::minimumWindowSize);
    for (QAction *action : {window->shareAction(), window->copyImageAction(), window->saveImageAction()})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // Comparing the lists checks the order as well: copy comes before save, and the menu holds
    // nothing else.
    EXPECT_EQ(window->shareAction()->menu()->actions(),
              (QList<QAction *>{window->copyImageAction(), window->saveImageAction()}));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(ImagePreviewTests, dataImageLoadsWithoutTheNetworkAndSizesItselfWithinTheScreen)
{
    // The fit allows 80 % of each side: 1152 of 1440 and 700 of 875. The offscreen area is fixed
    // so that the expected sizes do not depend on the machine's display.
    const QRect screen(0, 0, 1440, 875);
    Preview::setScreenAreaForTesting(screen);
    struct Case {
        QSize image;
    };
    // Large in both directions, tall, one that fits as it is, and one smaller
    // than the window may be.
    const Case cases[] = {{{4000, 3000}}, {{1000, 5000}}, {{800, 500}}, {{100, 50}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.image.width() << "x" << c.image.height());
        const QImage image = testImage(c.image);
        Preview *window = Preview::open(dataUrl(encoded(image)), Scheme::automatic);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const int chrome = chromeHeight(*window);
        // The minimum size applies to the whole window, while the expected size is that of the
        // content area, so the toolbar's height is taken off the minimum further down.
        const int ownChrome = window->height() - window->contentArea()->height();
        const QPoint centreBefore = window->frameGeometry().center();

        ASSERT_TRUE(settles(window));
        ASSERT_EQ(window->state(), State::shown);
        EXPECT_TRUE(window->windowTitle().isEmpty());
        EXPECT_TRUE(sameImage(window->image(), image));

        // The 1.0 keeps small images from being enlarged: 100 × 50 stays at scale 1, and the
        // window's minimum then decides the content area. For 1000 × 5000 the height term is at
        // most 700/5000 = 0.14 and wins.
        const double scale = std::min({1152.0 / c.image.width(), 1.0, (700.0 - chrome) / c.image.height()});
        const QSize expected(
            std::max<int>(Preview::minimumWindowSize.width(), std::lround(scale * c.image.width())),
            std::max<int>(Preview::minimumWindowSize.height() - ownChrome, std::lround(scale * c.image.height())));
        // The size is polled rather than read once, so the test does not depend on the resize
        // being finished at the moment the state changes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->contentArea()->size() == expected; }, patienceMs))
            << "content " << window->contentArea()->width() << "x" << window->contentArea()->height() << ", expected "
            << expected.width() << "x" << expected.height();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "the window stays on the screen";
        // The distance adds both axes, so 2 allows one pixel of rounding in each.
        EXPECT_LE((window->frameGeometry().center() - centreBefore).manhattanLength(), 2) << "and keeps its centre";
        delete window;
    }
}

TEST_F(ImagePreviewTests, theFitOfALargeImageFollowsTheWorkedExample)
{
    // 4000 × 3000 on a screen of 1440 × 875: the width allows 1152/4000, the
    // height (700 less the chrome)/3000, and the smaller wins.
    Preview::setScreenAreaForTesting(QRect(0, 0, 1440, 875));
    Preview *window = Preview::open(dataUrl(encoded(testImage({4000, 3000}))), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    const int chrome = chromeHeight(*window);
    // Even without chrome the height term is 700/3000 = 0.233, below the width's 0.288, so the
    // height decides whatever the window style. With a chrome of 70 the scale is 0.21 and the
    // content area 840 × 630.
    const double scale = std::min(1152.0 / 4000, (700.0 - chrome) / 3000);
    EXPECT_LT(scale, 1152.0 / 4000) << "the height limits this image";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->contentArea()->height() == std::lround(3000 * scale); }, patienceMs));
    EXPECT_EQ(window->contentArea()->width(), std::lround(4000 * scale));
}

TEST_F(ImagePreviewTests, webImageLoadsOverHttp)
{
    TestServer server;
    ASSERT_TRUE(server.isListening());
    const QImage image = testImage({320, 200});
    server.route("/images/photo.png", Route{.body = encoded(image)});
    Preview *window = Preview::open(server.url(u"/images/photo.png"_s), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    EXPECT_EQ(window->state(), State::shown);
    EXPECT_TRUE(sameImage(window->image(), image));
    EXPECT_EQ(window->windowTitle(), u"photo.png"_s);
    EXPECT_TRUE(window->shareAction()->isEnabled());
    // A single request: the preview does not ask for the address a second time, for instance to
    // learn its type first.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(ImagePreviewTests, refusesErrorRepliesOversizeBodiesAndWhatIsNoImage)
{
    constexpr qint64 cap = 4096;
    const QByteArray small = encoded(testImage({64, 48}));
    const QByteArray large = encoded(noiseImage({64, 64}));
    // Both bounds are asserted because the cases rest on them. If the noise happened to fit under
    // the limit, the oversize cases would test nothing.
    ASSERT_LT(small.size(), cap);
    ASSERT_GT(large.size(), cap);

    struct Case {
        const char *name;
        Route route;
        State expected;
        // The preview must have cut the connection itself rather than wait
        // for a server that sends nothing more.
        bool abortsTheDownload;
    };
    // The stalled routes keep the connection open, so those cases settle only if the preview
    // decides early: on the status, on the bytes counted so far, or on the announced length. In
    // the last case just 100 bytes arrive, far below the limit, so the header alone has to be
    // enough.
    const Case cases[] = {
        {"a small image", Route{.body = small}, State::shown, false},
        {"an image in a 404 reply", Route{.status = 404, .body = small}, State::failed, false},
        {"an error page", Route{.status = 500, .contentType = "text/html", .body = "<h1>Oops</h1>"}, State::failed,
         false},
        {"a stalled error reply", Route{.status = 403, .body = small, .stalls = true}, State::failed, true},
        {"an HTML page", Route{.contentType = "text/html", .body = "<html><body>Not here</body></html>"}, State::failed,
         false},
        {"a body over the limit", Route{.body = large}, State::failed, false},
        {"a body over the limit without a length", Route{.body = large, .length = Route::Length::none, .stalls = true},
         State::failed, true},
        {"an announced length over the limit",
         Route{.body = small.left(100),
               .length = Route::Length::announced,
               .announcedLength = 10'000'000,
               .stalls = true},
         State::failed, true},
    };
    Preview::setMaximumDownloadBytesForTesting(cap);
    TestServer server;
    ASSERT_TRUE(server.isListening());
    // The server's count runs on through all cases, so the expected number grows with each stalled
    // one: 1, 2, then 3. The oversize body that is sent in full does not count, because there the
    // server closes first.
    int aborts = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name holds spaces, so its hash serves as the path. This gives each case a
        // route and an address of its own.
        const QByteArray path = "/" + QByteArray::number(qHash(QByteArray(c.name))) + ".png";
        server.route(path, c.route);
        Preview *window = Preview::open(server.url(QString::fromLatin1(path)), Scheme::automatic);
        ASSERT_TRUE(settles(window));
        EXPECT_EQ(window->state(), c.expected);
        if (c.expected == State::failed) {
            EXPECT_TRUE(window->image().isNull());
            EXPECT_FALSE(window->shareAction()->isEnabled());
            EXPECT_FALSE(window->copyImageAction()->isEnabled());
            EXPECT_EQ(window->contentArea()->size(), Preview::initialContentSize) << "keeps its size";
        }
        if (c.abortsTheDownload) {
            ++aborts;
            // Checked before the window is deleted, since destroying the window could drop the
            // connection too and hide that the preview had kept it open. The wait lets the
            // disconnect reach the server.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandoned() == aborts; }, patienceMs));
        }
        delete window;
    }
    // The same large body is an image after all: only the limit refused it.
    Preview::setMaximumDownloadBytesForTesting(std::nullopt);
    server.route("/large.png", Route{.body = large});
    Preview *window = Preview::open(server.url(u"/large.png"_s), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    EXPECT_EQ(window->state(), State::shown);
}

TEST_F(ImagePreviewTests, refusesDataAddressesThatAreNoImageAndOtherSchemes)
{
    constexpr qint64 cap = 4096;
    const QByteArray png = encoded(testImage({64, 48}));
    const QByteArray large = encoded(noiseImage({64, 64}));
    ASSERT_GT(large.size(), cap);
    struct Case {
        const char *name;
        QUrl url;
        State expected;
    };
    // Both the label and the bytes have to be right: a real PNG called text fails, and so does
    // text called a PNG. Without a media type a data address counts as plain text, so that case
    // fails as well. The download limit holds here too, though nothing is downloaded.
    const Case cases[] = {
        {"a PNG", dataUrl(png), State::shown},
        {"a PNG in percent-encoding", QUrl(QString::fromLatin1("data:image/png," + png.toPercentEncoding())),
         State::shown},
        {"a PNG called text", dataUrl(png, "text/plain"), State::failed},
        {"a PNG without a media type", QUrl(QString::fromLatin1("data:;base64," + png.toBase64())), State::failed},
        {"an HTML document", dataUrl("<html><body>hello</body></html>", "text/html"), State::failed},
        {"text called an image", dataUrl("not an image at all", "image/png"), State::failed},
        {"broken base64", QUrl(u"data:image/png;base64,@@@not*base64@@@"_s), State::failed},
        {"no comma", QUrl(u"data:image/png;base64"_s), State::failed},
        {"more than the limit", dataUrl(large), State::failed},
        {"a file", QUrl::fromLocalFile(u"/usr/share/pixmaps/debian-logo.png"_s), State::failed},
        {"an ftp address", QUrl(u"ftp://127.0.0.1/image.png"_s), State::failed},
    };
    Preview::setMaximumDownloadBytesForTesting(cap);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Preview *window = Preview::open(c.url, Scheme::automatic);
        ASSERT_TRUE(settles(window));
        EXPECT_EQ(window->state(), c.expected);
        // The image is null exactly when the state is failed, so a refused address leaves no
        // partial image behind.
        EXPECT_EQ(window->image().isNull(), c.expected == State::failed);
        delete window;
    }
}

TEST_F(ImagePreviewTests, escapeClosesTheWindowAndItDeletesItself)
{
    QPointer<Preview> window = Preview::open(dataUrl(encoded(testImage({200, 100}))), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    // The key goes to the image view, not to the window, so the test also shows that Escape works
    // while the view has the focus.
    QTest::keyClick(window->imageView(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Closing hides the window at once but only posts its deletion. Sending the deferred deletions
    // here carries it out without returning to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ImagePreviewTests, closingWhileLoadingAbortsTheDownloadAndLeavesNothingBehind)
{
    TestServer server;
    ASSERT_TRUE(server.isListening());
    server.route("/never.png", Route{.silent = true});
    QPointer<Preview> window = Preview::open(server.url(u"/never.png"_s), Scheme::automatic);
    // Without this wait the window could close before it had connected, and there would be no
    // connection for the server to see abandoned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, patienceMs));
    EXPECT_EQ(window->state(), State::loading);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.abandoned() == 1; }, patienceMs));
}

TEST_F(ImagePreviewTests, closingWhileADataImageDecodesDropsTheResult)
{
    // The decoding runs on its own; its answer must find no window to touch.
    QPointer<Preview> window = Preview::open(dataUrl(encoded(testImage({3000, 2000}))), Scheme::automatic);
    // Closed straight after opening, with no events processed in between, so that the decoding of
    // this large image is likely to be still under way.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // First the workers finish, then the events they may have queued are delivered, at a time when
    // the window is surely gone. The test passes by getting through this without touching a
    // deleted object.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST_F(ImagePreviewTests, doubleClickTogglesTheZoomAndCtrlWheelStopsAtFour)
{
    Preview *window = Preview::open(dataUrl(encoded(testImage({600, 400}))), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget *viewport = window->imageView()->viewport();
    EXPECT_EQ(window->zoom(), 1.0);

    // A quarter of the way in, away from the centre. If the image fills a view of width w, zoom z
    // puts this point at z·w/4, and centring it moves the bar to z·w/4 − w/2. For w = 600 and z =
    // 3 that is 150; at z = 2 it would be 0, so the check below needs a double-click zoom above 2.
    const QPoint point(viewport->width() / 4, viewport->height() / 4);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(window->zoom(), MarkdownImagePreviewView::doubleClickZoom);
    // The clicked point comes to the middle of the view.
    EXPECT_GT(window->imageView()->horizontalScrollBar()->value(), 0);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(window->zoom(), 1.0);

    // An angle of 120 is one notch of a common wheel. Twenty notches go past the limit, and the
    // exact comparison shows that the zoom stops on it instead of overshooting.
    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(QPointF(point), viewport->mapToGlobal(QPointF(point)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(window->zoom(), MarkdownImagePreviewView::maximumZoom);
    // Twice as many notches as on the way up, because the way down begins at the maximum and has
    // to pass the starting zoom to reach the minimum.
    for (int i = 0; i < 40; ++i) {
        QWheelEvent wheel(QPointF(point), viewport->mapToGlobal(QPointF(point)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(window->zoom(), MarkdownImagePreviewView::minimumZoom);
}

TEST_F(ImagePreviewTests, copyPutsTheImageOnTheClipboard)
{
    const QImage image = testImage({120, 80});
    Preview *window = Preview::open(dataUrl(encoded(image)), Scheme::automatic);
    // Emptied first, so that an image left by an earlier test or another program cannot pass for a
    // copy.
    QGuiApplication::clipboard()->clear();
    // Called directly, because triggering a disabled action does nothing and would not reach the
    // method's own check for a missing image.
    window->copyImage();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << "nothing to copy while loading";
    ASSERT_TRUE(settles(window));
    ASSERT_TRUE(window->copyImageAction()->isEnabled());
    window->copyImageAction()->trigger();
    EXPECT_TRUE(sameImage(QGuiApplication::clipboard()->image(), image));
}

TEST_F(ImagePreviewTests, saveAsksWindowModallyUnderTheAddressNameAndWritesTheFile)
{
    TestServer server;
    ASSERT_TRUE(server.isListening());
    const QImage image = testImage({90, 60});
    const QByteArray png = encoded(image);
    server.route("/gallery/sunset.png", Route{.body = png});
    Preview *window = Preview::open(server.url(u"/gallery/sunset.png"_s), Scheme::automatic);
    ASSERT_TRUE(settles(window));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    struct Case {
        QString name;
        // The bytes as received, or the image encoded anew.
        bool unchanged;
    };
    // The suffix typed by the user decides: the same one, or none, writes the received bytes as
    // they are, while .jpg has the image encoded anew. The names differ and the folder is fresh,
    // so no question about overwriting comes up.
    const Case cases[] = {{u"sunset.png"_s, true}, {u"sunset.jpg"_s, false}, {u"sunset"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        window->saveImageAction()->trigger();
        // The trigger returns while the dialog is open, which lets the test find it as a child of
        // the window and operate it. A dialog that blocked in its own event loop would hang here.
        auto *dialog = window->findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), u"sunset.png"_s);

        const QString path = QDir(folder.path()).filePath(c.name);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
        // Carries out the dialog's posted deletion; otherwise the next round would find the old
        // dialog instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChild<QFileDialog *>(), nullptr);

        // Opens exactly the chosen path, so "sunset" must have been written without a suffix added
        // to it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        if (c.unchanged)
            EXPECT_EQ(written, png);
        else
            EXPECT_TRUE(written.startsWith("\xff\xd8")) << "a JPEG";
        EXPECT_FALSE(QImage::fromData(written).isNull());
    }
}

TEST_F(ImagePreviewTests, suggestedFileNamesComeFromTheAddress)
{
    // The query is dropped and percent-encoding decoded. An image suffix is kept as spelt, while a
    // missing or foreign one gets the format's: render.php becomes render.php.png. A leading dot
    // and a backslash are removed, and an address without a usable name gives "image".
    const struct {
        const char16_t *url;
        const char *format;
        const char16_t *expected;
    } cases[] = {
        {u"https://example.com/a/photo.png", "png", u"photo.png"},
        {u"https://example.com/a/photo.JPG?w=200", "jpeg", u"photo.JPG"},
        {u"https://example.com/a/photo", "jpeg", u"photo.jpg"},
        {u"https://example.com/render.php?id=3", "png", u"render.php.png"},
        {u"https://example.com/", "gif", u"image.gif"},
        {u"https://example.com/.hidden.png", "png", u"hidden.png"},
        {u"https://example.com/a%5Cb.png", "png", u"ab.png"},
        {u"https://example.com/caf%C3%A9%20au%20lait.png", "png", u"café au lait.png"},
        {u"data:image/png;base64,iVBORw0KGgo=", "png", u"image.png"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Preview::suggestedFileName(QUrl(QString::fromUtf16(c.url)), c.format), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.url).toStdString();
    }
}

TEST_F(ImagePreviewTests, previewsOpenCentredOnTheDocumentWindowAsManyAsAsked)
{
    // Lives on the stack and is gone before TearDown collects the previews. A preview that were
    // its child would be deleted along with it.
    QWidget document;
    document.setGeometry(60, 40, 700, 520);
    document.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&document));
    const QByteArray png = encoded(testImage({300, 200}));
    Preview *first = Preview::open(dataUrl(png), Scheme::automatic, &document);
    Preview *second = Preview::open(dataUrl(png), Scheme::automatic, &document);
    EXPECT_NE(first, second);
    // Checked before the images are waited for, so this is the position chosen on opening and not
    // the one after a resize.
    for (Preview *window : {first, second}) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->parent(), nullptr) << "outlives the document";
        EXPECT_LE((window->frameGeometry().center() - document.frameGeometry().center()).manhattanLength(), 2)
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " " << window->geometry().x() << ","
            << window->geometry().y() << " " << window->width() << "x" << window->height() << " doc "
            << document.frameGeometry().x() << "," << document.frameGeometry().y() << " " << document.geometry().x()
            << "," << document.geometry().y();
    }
    ASSERT_TRUE(settles(first));
    ASSERT_TRUE(settles(second));
    EXPECT_EQ(first->state(), State::shown);
    EXPECT_EQ(second->state(), State::shown);
}

TEST_F(ImagePreviewTests, colourSchemeChoosesThePalette)
{
    const QByteArray png = encoded(testImage({40, 30}));
    Preview *light = Preview::open(dataUrl(png), Scheme::light);
    Preview *dark = Preview::open(dataUrl(png), Scheme::dark);
    Preview *automatic = Preview::open(dataUrl(png), Scheme::automatic);
    // Lightness runs from 0 to 255. The wide bounds ask for a clearly light or dark palette
    // without fixing its colours, and need no wait because the palette is set on opening.
    EXPECT_GT(light->palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(light->palette().color(QPalette::WindowText).lightness(), 80);
    EXPECT_LT(dark->palette().color(QPalette::Window).lightness(), 60);
    EXPECT_GT(dark->palette().color(QPalette::WindowText).lightness(), 200);
    // The content area is a widget of its own, so its background is compared too; otherwise a
    // light area could sit inside a dark window.
    EXPECT_EQ(dark->contentArea()->palette().color(QPalette::Window), dark->palette().color(QPalette::Window));
    EXPECT_EQ(automatic->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

TEST_F(ImagePreviewTests, textsComeFromTheRendererTablesInTheRendererLanguage)
{
    namespace L = MarkdownRenderLocalization;
    const QStringList keys{u"preview.share"_s,   u"preview.copyImage"_s,  u"preview.saveImage"_s,
                           u"preview.loading"_s, u"preview.loadFailed"_s, u"preview.saveFailed"_s};
    for (const QString &code : L::availableLanguages()) {
        const QJsonObject table = shippedTable(code);
        for (const QString &key : keys) {
            EXPECT_FALSE(table.value(key).toString().trimmed().isEmpty())
                << code.toStdString() << " " << key.toStdString();
        }
    }
    // Also guards the loop above, which would pass without checking anything if the list were
    // empty. Adding a language means changing this number.
    EXPECT_EQ(L::availableLanguages().size(), 8);

    L::setLanguage(MarkdownRenderLanguage::english());
    // The body is no image, but the texts are there as soon as the window opens, so nothing waits
    // for it to load.
    Preview *english = Preview::open(dataUrl("x", "image/png"), Scheme::automatic);
    EXPECT_EQ(english->shareAction()->text(), u"Share"_s);
    EXPECT_EQ(english->copyImageAction()->text(), u"Copy Image"_s);
    EXPECT_EQ(english->saveImageAction()->text(), u"Save Image\u2026"_s);
    L::setLanguage(MarkdownRenderLanguage::custom(u"de"_s));
    Preview *german = Preview::open(dataUrl("x", "image/png"), Scheme::automatic);
    EXPECT_EQ(german->copyImageAction()->text(), u"Bild kopieren"_s);
    // The language holds for the whole process and TearDown does not reset it. The checks above
    // are EXPECTs, so a failing one still lets the test get here.
    L::setLanguage(MarkdownRenderLanguage::automatic());
}

TEST_F(ImagePreviewTests, grabsShowTheImageAndTheWarning)
{
    // Set SCRIVLET_PREVIEW_GRABS to a folder to keep the pictures.
    const QString keep = qEnvironmentVariable("SCRIVLET_PREVIEW_GRABS");
    // At 80 % this screen allows 1024 × 640, enough for 800 × 500 at scale 1 with up to 140 of
    // chrome. Unscaled, one point of the content area matches one pixel of the image, which the
    // colour checks rely on.
    Preview::setScreenAreaForTesting(QRect(0, 0, 1280, 800));
    const QImage image = testImage({800, 500});
    Preview *shown = Preview::open(dataUrl(encoded(image)), Scheme::light);
    ASSERT_TRUE(settles(shown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->contentArea()->size() == QSize(800, 500); }, patienceMs));
    const QImage shownGrab = shown->grab().toImage();
    // The image fills the content area: its corners are the image's colours.
    const QPoint contentOrigin = shown->contentArea()->mapTo(shown, QPoint());
    // The grab is in device pixels while widget positions are not, so the points are multiplied:
    // at a ratio of 2, (10, 10) in the window is (20, 20) in the grab.
    const qreal ratio = shownGrab.devicePixelRatio();
    EXPECT_EQ(shownGrab.pixelColor((contentOrigin + QPoint(10, 10)) * ratio), image.pixelColor(10, 10));
    EXPECT_EQ(shownGrab.pixelColor((contentOrigin + QPoint(790, 490)) * ratio), image.pixelColor(790, 490));

    Preview *failed = Preview::open(dataUrl("not an image", "image/png"), Scheme::dark);
    ASSERT_TRUE(settles(failed));
    ASSERT_EQ(failed->state(), State::failed);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(failed));
    const QImage failedGrab = failed->grab().toImage();
    // Something is drawn in the middle of the dark window: the warning.
    const QColor background = failed->palette().color(QPalette::Window);
    // Leaves out the edges, so that a border does not pass for the warning. The content area has
    // to be larger than 400 × 300; otherwise nothing is scanned and the test fails.
    const QRect middle = QRect(failed->contentArea()->mapTo(failed, QPoint()), failed->contentArea()->size())
                             .adjusted(200, 150, -200, -150);
    bool drawn = false;
    for (int y = middle.top(); y < middle.bottom() && !drawn; y += 2) {
        for (int x = middle.left(); x < middle.right() && !drawn; x += 2)
            drawn = failedGrab.pixelColor(QPoint(x, y) * ratio) != background;
    }
    EXPECT_TRUE(drawn);

    // The folder must exist already, since saving does not create it; the result of the two saves
    // does not affect the test.
    if (!keep.isEmpty()) {
        shownGrab.save(QDir(keep).filePath(u"preview-shown.png"_s));
        failedGrab.save(QDir(keep).filePath(u"preview-failed.png"_s));
    }
}
