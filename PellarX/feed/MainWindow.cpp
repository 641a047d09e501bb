#include "MainWindow.h"

#include "FeedColumn.h"
#include "FeedController.h"
#include "ReaderCommands.h"
#include "SidebarView.h"

#include <PellarX/components/NothingOpen.h>
#include <PellarX/components/StateMessage.h>
#include <PellarX/components/ToastBinding.h>
#include <PellarX/components/ToastHost.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingSettings.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/model/SystemLanguage.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/localization/L10n.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace PellarX {

using PellarKit::L;

namespace {

struct ColumnWidths {
    int minimum;
    int ideal;
    int maximum;
};
constexpr ColumnWidths sidebarWidths{180, 210, 280};
constexpr ColumnWidths feedWidths{300, 360, 480};

// Until the sign-in sheet of the account screens takes its place: the reason
// and a way out, so that a request never leaves the window stuck.
QDialog *plainSignInSheet(const QString &reason, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    auto *layout = new QVBoxLayout(sheet);
    auto *text = new QLabel(reason, sheet);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto *close = new QPushButton(L("cancel"), sheet);
    // A way out on Escape, never the default that Return presses.
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    return sheet;
}

} // namespace

MainWindow::MainWindow(AppModel &model, Hooks hooks, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_hooks(std::move(hooks))
    , m_feed(new FeedController(model.reader(), PellarKit::Defaults::standard(),
                                {[] { return SystemLanguage::code(); },
                                 [model = QPointer<AppModel>(&model)](const QString &text) {
                                     if (model)
                                         model->showToast(text);
                                 }},
                                this))
    , m_commands(new ReaderCommands(PellarKit::Defaults::standard(),
                                    {[model = QPointer<AppModel>(&model)] {
                                         if (model)
                                             model->refresh();
                                     },
                                     [this] {
                                         if (m_hooks.openSettings)
                                             m_hooks.openSettings();
                                     },
                                     [this] { close(); }, [] { QApplication::quit(); },
                                     [](double) {
                                         // Pages follow the shared reading settings: tell them
                                         // the size the command stored.
                                         emit ReadingSettings::shared().readingSizeChanged();
                                     }},
                                    this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new SidebarView(model, *m_feed,
                                {[this] {
                                     if (m_hooks.openSettings)
                                         m_hooks.openSettings();
                                 },
                                 &WebLink::open},
                                m_splitter))
    , m_feedColumn(new FeedColumn(
          model, *m_feed, [] { return SystemLanguage::code(); }, m_splitter))
    , m_detail(new QStackedWidget(m_splitter))
    , m_nothingOpen(new NothingOpen(m_detail))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumWidth, minimumHeight);
    m_feed->setVersion(model.version());
    m_commands->install(menuBar());
    auto *backAction = new QAction(this);
    backAction->setObjectName(QStringLiteral("backCommand"));
    // Alt+Left, and whatever else the desktop calls Back; on Linux that is
    // Alt+Left itself, and a key bound twice is bound to nothing.
    QList<QKeySequence> backKeys{QKeySequence(Qt::ALT | Qt::Key_Left)};
    for (const auto &key : QKeySequence::keyBindings(QKeySequence::Back)) {
        if (!backKeys.contains(key))
            backKeys.push_back(key);
    }
    backAction->setShortcuts(backKeys);
    connect(backAction, &QAction::triggered, this, &MainWindow::back);
    addAction(backAction);

    m_sidebar->setMinimumWidth(sidebarWidths.minimum);
    m_sidebar->setMaximumWidth(sidebarWidths.maximum);
    m_feedColumn->setMinimumWidth(feedWidths.minimum);
    m_feedColumn->setMaximumWidth(feedWidths.maximum);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    m_detail->addWidget(m_nothingOpen);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setSizes(
        {sidebarWidths.ideal, feedWidths.ideal, defaultWidth - sidebarWidths.ideal - feedWidths.ideal});
    // The banner floats over the columns, so it sits on a plain holder
    // rather than in the splitter, which would make it a fourth column.
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(m_splitter);
    setCentralWidget(central);

    auto *toasts = new ToastHost(*central);
    toasts->setObjectName(QStringLiteral("toastHost"));
    m_toasts = toasts;
    // The binding is the host's child, so it goes with the host, and what the
    // host clears on its way out comes back to it only.
    new ToastBinding(model, *toasts);

    connect(&model, &AppModel::versionChanged, this, [this] { m_feed->setVersion(m_model.version()); });
    connect(&model, &AppModel::unblocked, m_feed, &FeedController::reload);
    connect(&model, &AppModel::blockedChanged, m_feed, &FeedController::hiddenAuthorsChanged);
    connect(&model, &AppModel::signInChanged, this, &MainWindow::syncSignIn);
    connect(m_feed, &FeedController::selectedChanged, this, &MainWindow::showDetail);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &MainWindow::retranslate);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &MainWindow::repaintColours);
    retranslate();
    repaintColours();
}

MainWindow::~MainWindow()
{
    // The columns go after this, when the window is a plain QWidget: nothing
    // they change in the model on their way out may reach its handlers here.
    disconnect(&m_model, nullptr, this, nullptr);
}

QWidget *MainWindow::detail() const { return m_detail->currentWidget(); }

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The feed does not wait for the session: its first page is asked for
    // first, and the session restore (whose keyring read blocks) starts right
    // after, while that request is on its way.
    m_feed->start();
    QTimer::singleShot(0, this, [model = QPointer<AppModel>(&m_model)] {
        if (model)
            model->start();
    });
    syncSignIn();
}

void MainWindow::resizeEvent(QResizeEvent *event) { QMainWindow::resizeEvent(event); }

void MainWindow::retranslate() { syncTitle(); }

void MainWindow::syncTitle()
{
    QWidget *page = m_detail->currentWidget();
    QString title = page && page != m_nothingOpen ? page->windowTitle() : QString();
    // A stranger's "[*]" would be read as the modified mark; doubled it is
    // shown as it is.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title.isEmpty() ? L("Pellar X") : title);
}

void MainWindow::showPage(QWidget *page)
{
    connect(page, &QWidget::windowTitleChanged, this, [this, page] {
        if (m_detail->currentWidget() == page)
            syncTitle();
    });
    m_detail->addWidget(page);
    m_detail->setCurrentWidget(page);
    syncTitle();
}

void MainWindow::repaintColours()
{
    const auto appearance = DesktopAppearance::shared().appearance();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::WindowText, resolved(Palette::ink(), appearance));
    colours.setColor(QPalette::Base, resolved(Palette::paper(), appearance));
    colours.setColor(QPalette::Text, resolved(Palette::ink(), appearance));
    colours.setColor(QPalette::Highlight, resolved(Palette::accent(), appearance));
    colours.setColor(QPalette::HighlightedText, resolved(Palette::onAccent(), appearance));
    setPalette(colours);
    // The hairline between the columns: the rule over paper. (A style sheet
    // would stop the columns from following later palette changes.)
    const QColor paper = resolved(Palette::paper(), appearance);
    const QColor rule = resolved(Palette::rule(), appearance);
    const auto blend = [&](int over, int under) {
        return static_cast<int>(std::lround(over * rule.alphaF() + under * (1 - rule.alphaF())));
    };
    const QColor hairline(blend(rule.red(), paper.red()), blend(rule.green(), paper.green()),
                          blend(rule.blue(), paper.blue()));
    for (int i = 1; i < m_splitter->count(); ++i) {
        auto *handle = m_splitter->handle(i);
        QPalette handleColours = handle->palette();
        handleColours.setColor(QPalette::Window, hairline);
        handle->setPalette(handleColours);
        handle->setAutoFillBackground(true);
    }
}

void MainWindow::showDetail()
{
    // Choosing another article, or none, starts the detail column afresh.
    for (auto *page : m_pathPages) {
        m_detail->removeWidget(page);
        page->deleteLater();
    }
    m_pathPages.clear();
    m_path.clear();
    if (m_articlePage) {
        m_detail->removeWidget(m_articlePage);
        m_articlePage->deleteLater();
        m_articlePage = nullptr;
    }
    const auto &selected = m_feed->selected();
    if (!selected) {
        m_detail->setCurrentWidget(m_nothingOpen);
        syncTitle();
        return;
    }
    m_articlePage = pageFor(Route::article(*selected));
    showPage(m_articlePage);
}

QWidget *MainWindow::pageFor(const Route &route)
{
    QWidget *page = nullptr;
    if (route.kind == Route::Kind::article && m_hooks.articlePage)
        page = m_hooks.articlePage(route.id, m_detail);
    if (route.kind == Route::Kind::author && m_hooks.authorPage)
        page = m_hooks.authorPage(route.id, route.name, m_detail);
    if (!page) {
        QString title = route.name;
        if (const auto &listing = m_feed->listing(); listing && route.kind == Route::Kind::article) {
            for (const auto *list : {&listing->featured, &listing->items}) {
                for (const auto &article : *list) {
                    if (article.id == route.id)
                        title = article.title;
                }
            }
        }
        page = new StateMessage(title, std::nullopt, std::nullopt, m_detail);
    }
    page->setObjectName(route.kind == Route::Kind::article ? QStringLiteral("articlePage")
                                                           : QStringLiteral("authorPage"));
    return page;
}

void MainWindow::push(const Route &route)
{
    if (!m_articlePage)
        return;
    auto *page = pageFor(route);
    m_path.push_back(route);
    m_pathPages.push_back(page);
    showPage(page);
}

void MainWindow::back()
{
    if (m_path.empty())
        return;
    auto *page = m_pathPages.back();
    m_path.pop_back();
    m_pathPages.pop_back();
    m_detail->removeWidget(page);
    page->deleteLater();
    m_detail->setCurrentWidget(m_pathPages.empty() ? m_articlePage : m_pathPages.back());
    syncTitle();
}

void MainWindow::syncSignIn()
{
    if (!m_shown)
        return;
    const auto &request = m_model.signInRequest();
    if (!request) {
        if (m_sheet)
            m_sheet->close();
        return;
    }
    // A new request replaces the one shown; the sheet is made anew.
    if (m_sheet && m_sheetRequest == request->id.toString())
        return;
    if (m_sheet) {
        m_sheet->disconnect(this);
        m_sheet->close();
        m_sheet->deleteLater();
    }
    m_sheetRequest = request->id.toString();
    m_sheet
        = m_hooks.signInSheet ? m_hooks.signInSheet(request->reason, this) : plainSignInSheet(request->reason, this);
    m_sheet->setObjectName(QStringLiteral("signInSheet"));
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setFixedWidth(sheetWidth);
    connect(m_sheet, &QDialog::finished, this, [this, id = m_sheetRequest] {
        m_sheet = nullptr;
        m_sheetRequest.clear();
        // Closing the sheet drops the request it was shown for, not a newer one.
        if (m_model.signInRequest() && m_model.signInRequest()->id.toString() == id)
            m_model.setSignIn(std::nullopt);
    });
    m_sheet->open();
}

} // namespace PellarX
