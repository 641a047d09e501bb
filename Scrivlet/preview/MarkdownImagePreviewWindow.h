#pragma once

#include <Scrivlet/options/MarkdownRenderOptions.h>

#include <QByteArray>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <optional>

class QAction;
class QStackedWidget;
class QToolBar;

namespace Scrivlet {

class MarkdownBusyIndicator;
class MarkdownImageLoader;
class MarkdownImagePreviewView;

// A window of its own for an image the reader clicked in a rendered
// document. It loads the image (a web address or a "data:" address) while a
// spinner turns, then sizes itself to the image within the screen and lets
// the reader zoom and scroll; when the image cannot be had it shows a
// warning sign. Its toolbar's share button offers copying the image and
// saving it. Any number may be open at once; each deletes itself when it is
// closed, by its close button or Escape, and a download still running then
// is aborted.
class MarkdownImagePreviewWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownImagePreviewWindow)

public:
    using ColorScheme = MarkdownRenderOptions::ColorScheme;

    enum class State { loading, shown, failed };
    Q_ENUM(State)

    // The image's area (below the toolbar) before an image has sized it.
    static constexpr QSize initialContentSize{640, 480};
    static constexpr QSize minimumWindowSize{240, 180};
    // An image is shrunk to fit this share of the screen's available
    // geometry, never enlarged.
    static constexpr double screenShare = 0.8;
    // The area to fit into when no screen is known.
    static constexpr QSize sizeWithoutScreen{1024, 640};

    // Opens a preview of url, centred on the window of near when there is
    // one and on the screen otherwise, and shows it. The window owns itself;
    // the pointer is only for looking at it and stays valid until the window
    // is closed.
    static MarkdownImagePreviewWindow *open(const QUrl &url, ColorScheme colorScheme, QWidget *near = nullptr);

    // The name the save dialog suggests: the address's last path component
    // cleaned of what cannot be a file name, with the image format's
    // extension when it has none of an image; "image" plus extension for a
    // data address or an address without a name.
    static QString suggestedFileName(const QUrl &url, const QByteArray &format);

    // Only for tests, and for windows opened afterwards: the screen's
    // available geometry used for sizing, and the download limit (nothing
    // restores the real screen and MarkdownImageLoader::defaultMaximumBytes).
    static void setScreenAreaForTesting(std::optional<QRect> availableGeometry);
    static void setMaximumDownloadBytesForTesting(std::optional<qint64> maximumBytes);

    ~MarkdownImagePreviewWindow() override;

    const QUrl &url() const { return m_url; }
    State state() const { return m_state; }
    // Null until shown.
    const QImage &image() const { return m_image; }
    double zoom() const;

    MarkdownImagePreviewView *imageView() const { return m_view; }
    // The part of the window below the toolbar: spinner, image or warning.
    QWidget *contentArea() const;
    // The toolbar button; enabled once the image is shown. Its menu holds
    // the two actions below.
    QAction *shareAction() const { return m_shareAction; }
    QAction *copyImageAction() const { return m_copyAction; }
    QAction *saveImageAction() const { return m_saveAction; }

public slots:
    // Both do nothing until the image is shown.
    void copyImage();
    // Asks where in a window-modal dialog and writes the file when the
    // reader chooses one: the bytes as received, or the image encoded anew
    // when the chosen name asks for another format that can be written.
    void saveImage();

signals:
    void stateChanged(MarkdownImagePreviewWindow::State state);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit MarkdownImagePreviewWindow(QUrl url, ColorScheme colorScheme);

    void buildToolBar();
    void buildContent();
    void applyColorScheme(ColorScheme colorScheme);
    void startLoading();
    void present(const QImage &image, const QByteArray &bytes, const QByteArray &format);
    void showFailure();
    void setState(State state);
    void sizeToImage(QSize imageSize);
    // The screen's available geometry, or an invalid rectangle when there
    // is no screen.
    QRect screenArea() const;
    bool writeImage(const QString &path) const;
    void showSaveFailure();

    const QUrl m_url;
    State m_state = State::loading;
    QImage m_image;
    QByteArray m_bytes;
    QByteArray m_format;

    QToolBar *m_toolBar = nullptr;
    QAction *m_shareAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_saveAction = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    MarkdownBusyIndicator *m_spinner = nullptr;
    MarkdownImagePreviewView *m_view = nullptr;
    QWidget *m_failurePage = nullptr;
    // Deleted when the window closes, which aborts its download.
    MarkdownImageLoader *m_loader = nullptr;
};

} // namespace Scrivlet
