#include "MarkdownImagePreviewWindow.h"

#include <Scrivlet/localization/MarkdownRenderLocalization.h>

#include "MarkdownBusyIndicator.h"
#include "MarkdownImageLoader.h"
#include "MarkdownImagePreviewView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcPreview, "scrivlet.preview")

namespace Texts = MarkdownRenderLocalization;

std::optional<QRect> &screenAreaOverride()
{
    static std::optional<QRect> area;
    return area;
}

qint64 &maximumDownloadBytes()
{
    static qint64 bytes = MarkdownImageLoader::defaultMaximumBytes;
    return bytes;
}

// Where the save dialog opens: where the reader saved last in this session,
// else the pictures folder, else home.
QString &lastSaveFolder()
{
    static QString folder;
    return folder;
}

QString saveFolder()
{
    if (!lastSaveFolder().isEmpty() && QDir(lastSaveFolder()).exists())
        return lastSaveFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

// One spelling per format, so that "photo.JPG" matches a JPEG's "jpeg".
QByteArray normalizedFormat(QByteArray format)
{
    format = format.toLower();
    if (format == "jpg")
        return "jpeg";
    if (format == "tif")
        return "tiff";
    return format;
}

QString extensionOf(const QByteArray &format)
{
    const QByteArray normalized = normalizedFormat(format);
    return QString::fromLatin1(normalized == "jpeg" ? QByteArray("jpg") : normalized);
}

bool isImageSuffix(const QString &suffix)
{
    if (suffix.isEmpty())
        return false;
    const QByteArray wanted = normalizedFormat(suffix.toLatin1());
    const auto formats = QImageReader::supportedImageFormats();
    return std::any_of(formats.begin(), formats.end(),
                       [&](const QByteArray &format) { return normalizedFormat(format) == wanted; });
}

// Explicit light and dark palettes: Qt 6.4 offers no per-window appearance,
// so a scheme other than automatic paints the window in colours of its own.
QPalette paletteFor(MarkdownImagePreviewWindow::ColorScheme scheme)
{
    const bool dark = scheme == MarkdownImagePreviewWindow::ColorScheme::dark;
    const QColor window = dark ? QColor(0x26, 0x26, 0x28) : QColor(0xf4, 0xf4, 0xf5);
    const QColor base = dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xec, 0xec, 0xee) : QColor(0x1d, 0x1d, 0x1f);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xe8, 0xe8, 0xea);
    const QColor faint = dark ? QColor(0x8e, 0x8e, 0x93) : QColor(0x8a, 0x8a, 0x8e);
    const QColor disabled = dark ? QColor(0x6c, 0x6c, 0x70) : QColor(0xa8, 0xa8, 0xac);
    const QColor highlight = dark ? QColor(0x2f, 0x7c, 0xe0) : QColor(0x1f, 0x6f, 0xd6);

    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, faint);
    palette.setColor(QPalette::Link, highlight);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

} // namespace

MarkdownImagePreviewWindow *MarkdownImagePreviewWindow::open(const QUrl &url, ColorScheme colorScheme, QWidget *near)
{
    auto *window = new MarkdownImagePreviewWindow(url, colorScheme);
    QRect frame(QPoint(), window->size());
    if (QWidget *parentWindow = near ? near->window() : nullptr) {
        // The window manager frames the preview as it framed its parent; the
        // preview's own frame is known only once it is on screen.
        frame.setSize(window->size() + (parentWindow->frameGeometry().size() - parentWindow->size()));
        frame.moveCenter(parentWindow->frameGeometry().center());
        window->move(frame.topLeft());
    } else if (const QRect area = window->screenArea(); area.isValid()) {
        frame.moveCenter(area.center());
        window->move(frame.topLeft());
    }
    window->QMainWindow::show();
    window->raise();
    window->activateWindow();
    return window;
}

QString MarkdownImagePreviewWindow::suggestedFileName(const QUrl &url, const QByteArray &format)
{
    QString name;
    if (url.scheme().compare(u"data", Qt::CaseInsensitive) != 0)
        name = url.fileName(QUrl::FullyDecoded);
    // The name is a stranger's: no folders, no control characters, no
    // hidden file, nothing longer than a file system takes.
    name.removeIf([](QChar c) { return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control; });
    while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.size() > 120) {
        const QString suffix = QFileInfo(name).suffix().left(10);
        name = name.left(100) + (suffix.isEmpty() ? QString() : u'.' + suffix);
    }
    if (name.isEmpty())
        name = QStringLiteral("image");
    if (!format.isEmpty() && !isImageSuffix(QFileInfo(name).suffix()))
        name += u'.' + extensionOf(format);
    return name;
}

void MarkdownImagePreviewWindow::setScreenAreaForTesting(std::optional<QRect> availableGeometry)
{
    screenAreaOverride() = availableGeometry;
}

void MarkdownImagePreviewWindow::setMaximumDownloadBytesForTesting(std::optional<qint64> maximumBytes)
{
    maximumDownloadBytes() = maximumBytes.value_or(MarkdownImageLoader::defaultMaximumBytes);
}

MarkdownImagePreviewWindow::MarkdownImagePreviewWindow(QUrl url, ColorScheme colorScheme)
    : QMainWindow(nullptr)
    , m_url(std::move(url))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("scrivlet.image-preview"));
    applyColorScheme(colorScheme);
    // A data address's "file name" would be a piece of its content.
    setWindowTitle(m_url.scheme().compare(u"data", Qt::CaseInsensitive) == 0 ? QString() : m_url.fileName());
    // The toolbar is not the reader's to hide or move.
    setContextMenuPolicy(Qt::NoContextMenu);
    setMinimumSize(minimumWindowSize);
    buildToolBar();
    buildContent();
    resize(initialContentSize + QSize(0, m_toolBar->sizeHint().height()));
    startLoading();
}

MarkdownImagePreviewWindow::~MarkdownImagePreviewWindow() = default;

void MarkdownImagePreviewWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("scrivlet.image-preview"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);

    m_copyAction = new QAction(Texts::previewCopyImage(), this);
    m_copyAction->setShortcut(QKeySequence::Copy);
    connect(m_copyAction, &QAction::triggered, this, &MarkdownImagePreviewWindow::copyImage);
    m_saveAction = new QAction(Texts::previewSaveImage(), this);
    m_saveAction->setShortcut(QKeySequence::Save);
    connect(m_saveAction, &QAction::triggered, this, &MarkdownImagePreviewWindow::saveImage);
    // In the window as well, so that their shortcuts work with the menu shut.
    addAction(m_copyAction);
    addAction(m_saveAction);

    auto *menu = new QMenu(this);
    menu->addAction(m_copyAction);
    menu->addAction(m_saveAction);

    // Without a themed icon the button shows its text.
    QIcon icon = QIcon::fromTheme(QStringLiteral("document-share"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("emblem-shared"));
    m_shareAction = new QAction(icon, Texts::previewShare(), this);
    m_shareAction->setObjectName(QStringLiteral("scrivlet.image-preview.share"));
    m_shareAction->setToolTip(Texts::previewShare());
    m_shareAction->setMenu(menu);
    m_toolBar->addAction(m_shareAction);
    if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(m_shareAction)))
        button->setPopupMode(QToolButton::InstantPopup);

    for (QAction *action : {m_shareAction, m_copyAction, m_saveAction})
        action->setEnabled(false);
}

void MarkdownImagePreviewWindow::buildContent()
{
    m_pages = new QStackedWidget(this);

    m_loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new MarkdownBusyIndicator(m_loadingPage);
    m_spinner->setAccessibleName(Texts::previewLoading());
    m_spinner->setToolTip(Texts::previewLoading());
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);

    m_view = new MarkdownImagePreviewView(m_pages);
    m_view->addAction(m_copyAction);
    m_view->addAction(m_saveAction);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_failurePage = new QWidget(m_pages);
    auto *failureLayout = new QVBoxLayout(m_failurePage);
    failureLayout->setContentsMargins(24, 24, 24, 24);
    failureLayout->setSpacing(8);
    auto *sign = new QLabel(QStringLiteral("\u26A0\uFE0E"), m_failurePage);
    sign->setTextFormat(Qt::PlainText);
    QFont signFont = sign->font();
    signFont.setPointSizeF(40);
    sign->setFont(signFont);
    sign->setAlignment(Qt::AlignCenter);
    sign->setForegroundRole(QPalette::PlaceholderText);
    auto *message = new QLabel(Texts::previewLoadFailed(), m_failurePage);
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setForegroundRole(QPalette::PlaceholderText);
    failureLayout->addStretch(1);
    failureLayout->addWidget(sign);
    failureLayout->addWidget(message);
    failureLayout->addStretch(1);

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_view);
    m_pages->addWidget(m_failurePage);
    m_pages->setCurrentWidget(m_loadingPage);
    setCentralWidget(m_pages);
}

void MarkdownImagePreviewWindow::applyColorScheme(ColorScheme colorScheme)
{
    if (colorScheme == ColorScheme::automatic)
        return;
    setPalette(paletteFor(colorScheme));
    // Popups are windows of their own and take the application's palette
    // unless told.
    setAttribute(Qt::WA_WindowPropagation);
}

void MarkdownImagePreviewWindow::startLoading()
{
    m_loader = new MarkdownImageLoader(m_url, maximumDownloadBytes(), this);
    connect(m_loader, &MarkdownImageLoader::loaded, this, &MarkdownImagePreviewWindow::present);
    connect(m_loader, &MarkdownImageLoader::failed, this, &MarkdownImagePreviewWindow::showFailure);
    m_loader->start();
}

void MarkdownImagePreviewWindow::present(const QImage &image, const QByteArray &bytes, const QByteArray &format)
{
    m_image = image;
    m_bytes = bytes;
    m_format = format;
    m_view->setImage(image);
    m_pages->setCurrentWidget(m_view);
    m_view->setFocus();
    for (QAction *action : {m_shareAction, m_copyAction, m_saveAction})
        action->setEnabled(true);
    sizeToImage(image.size());
    setState(State::shown);
}

void MarkdownImagePreviewWindow::showFailure()
{
    m_pages->setCurrentWidget(m_failurePage);
    setState(State::failed);
}

void MarkdownImagePreviewWindow::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

double MarkdownImagePreviewWindow::zoom() const { return m_view->zoom(); }

QWidget *MarkdownImagePreviewWindow::contentArea() const { return m_pages; }

QRect MarkdownImagePreviewWindow::screenArea() const
{
    if (screenAreaOverride())
        return *screenAreaOverride();
    if (const QScreen *current = screen())
        return current->availableGeometry();
    return {};
}

void MarkdownImagePreviewWindow::sizeToImage(QSize imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return;
    const QRect area = screenArea();
    const QSizeF available = area.isValid() ? QSizeF(area.size()) * screenShare : QSizeF(sizeWithoutScreen);

    if (QLayout *mainLayout = layout())
        mainLayout->activate();
    // Inner chrome is ours (the toolbar), outer chrome the window manager's
    // title bar and borders, known once the window is mapped.
    const QSize inner = size() - m_pages->size();
    const QRect oldFrame = frameGeometry();
    const QSize outer = oldFrame.size() - size();
    const int chromeHeight = inner.height() + outer.height();

    // Only ever shrunk to fit, never enlarged.
    const double scale = std::min(
        {available.width() / imageSize.width(), 1.0, (available.height() - chromeHeight) / imageSize.height()});
    const QSize content(
        std::max<int>(minimumWindowSize.width() - inner.width(), std::lround(scale * imageSize.width())),
        std::max<int>(minimumWindowSize.height() - inner.height(), std::lround(scale * imageSize.height())));
    const QSize client = content + inner;

    QRect newFrame(QPoint(), client + outer);
    newFrame.moveCenter(oldFrame.center());
    // Kept on the screen, which centring on a window near its edge would not.
    if (area.isValid()) {
        newFrame.moveLeft(std::max(area.left(), std::min(newFrame.left(), area.right() + 1 - newFrame.width())));
        newFrame.moveTop(std::max(area.top(), std::min(newFrame.top(), area.bottom() + 1 - newFrame.height())));
    }
    resize(client);
    move(newFrame.topLeft());
}

void MarkdownImagePreviewWindow::copyImage()
{
    if (m_state != State::shown)
        return;
    QGuiApplication::clipboard()->setImage(m_image);
}

void MarkdownImagePreviewWindow::saveImage()
{
    if (m_state != State::shown)
        return;
    auto *dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(saveFolder());
    dialog->selectFile(suggestedFileName(m_url, m_format));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        lastSaveFolder() = QFileInfo(path).absolutePath();
        if (!writeImage(path))
            showSaveFailure();
    });
    dialog->open();
}

bool MarkdownImagePreviewWindow::writeImage(const QString &path) const
{
    const QByteArray wanted = normalizedFormat(QFileInfo(path).suffix().toLatin1());
    const bool reencode = !wanted.isEmpty() && wanted != normalizedFormat(m_format)
        && QImageWriter::supportedImageFormats().contains(wanted);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreview) << "could not open the file to save the image in:" << file.errorString();
        return false;
    }
    if (reencode) {
        QImageWriter writer(&file, wanted);
        if (!writer.write(m_image)) {
            qCWarning(lcPreview) << "could not encode the image as" << wanted << ":" << writer.errorString();
            file.cancelWriting();
            return false;
        }
    } else if (file.write(m_bytes) != m_bytes.size()) {
        qCWarning(lcPreview) << "could not write the image:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcPreview) << "could not save the image:" << file.errorString();
        return false;
    }
    return true;
}

void MarkdownImagePreviewWindow::showSaveFailure()
{
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), Texts::previewSaveFailed(), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->open();
}

void MarkdownImagePreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MarkdownImagePreviewWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && m_loader) {
        delete m_loader;
        m_loader = nullptr;
    }
}

} // namespace Scrivlet
