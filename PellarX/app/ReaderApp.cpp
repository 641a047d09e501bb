#include "ReaderApp.h"

#include "LanguageWatcher.h"
#include "ProgramStart.h"

#include <PellarX/account/LegalView.h>
#include <PellarX/account/SignInSheet.h>
#include <PellarX/components/ClosingKeys.h>
#include <PellarX/feed/FeedController.h>
#include <PellarX/feed/MainWindow.h>
#include <PellarX/look/DesktopAppearance.h>
#include <PellarX/look/Palette.h>
#include <PellarX/look/ReadingFonts.h>
#include <PellarX/model/AppModel.h>
#include <PellarX/reading/ArticleView.h>
#include <PellarX/reading/AuthorView.h>
#include <PellarX/reading/GetTheApp.h>
#include <PellarX/reading/MarkdownBody.h>
#include <PellarX/reading/ReadyRenderView.h>
#include <PellarX/settings/SettingsWindow.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/localization/L10n.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace PellarX {

namespace {

// A reading page keeps its title in its windowTitle, which the main window
// shows while the page is on top.
template <typename Page>
void titledAfter(Page &page)
{
    const auto sync = [&page] { page.setWindowTitle(page.title()); };
    QObject::connect(&page, &Page::titleChanged, &page, sync);
    sync();
}

} // namespace

ReaderApp::ReaderApp()
    : ReaderApp(PellarKit::ServerEnvironment::production())
{
}

ReaderApp::ReaderApp(const PellarKit::ServerEnvironment &environment)
    : m_model(std::make_unique<AppModel>(environment))
    , m_language(new LanguageWatcher(PellarKit::Defaults::standard(), this))
{
    ReadingFonts::registerReadingFonts();
    m_language->applyStored();
    // Menus, scroll bars and dialogs take the reader's colours and follow
    // the desktop between light and dark.
    const auto applyPalette
        = [] { QApplication::setPalette(Palette::qtPalette(DesktopAppearance::shared().appearance())); };
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, applyPalette);
    applyPalette();
    styleProgram();
    // Articles opened one after another share one render page.
    ReadyRenderView::shared().setEnabled(true);
}

ReaderApp::~ReaderApp()
{
    // Windows hold the model by reference: they go first.
    delete m_main;
    delete SettingsWindow::current();
    for (auto &[kind, window] : m_legal)
        delete window;
    ReadyRenderView::shared().setEnabled(false);
}

MainWindow &ReaderApp::openMainWindow()
{
    if (!m_main) {
        MainWindow::Hooks hooks;
        hooks.openSettings = [this] { openSettings(); };
        hooks.signInSheet = [this](const QString &reason, QWidget *parent) -> QDialog * {
            return new SignInSheet(
                *m_model, reason, [this](PellarKit::LegalKind kind) { openLegal(kind); }, parent);
        };
        // The reading pages: the selected article and the routes its links push.
        const auto navigate = [this](const Route &route) {
            if (m_main)
                m_main->push(route);
        };
        const Back back{[this] { return m_main && !m_main->detailPath().empty(); },
                        [this] {
                            if (m_main)
                                m_main->back();
                        }};
        hooks.articlePage = [this, navigate, back](const QString &id, QWidget *parent) -> QWidget * {
            auto *view = new ArticleView(*m_model, id, navigate, parent);
            view->setBack(back);
            titledAfter(*view);
            return view;
        };
        hooks.authorPage
            = [this, navigate, back](const QString &id, const QString &name, QWidget *parent) -> QWidget * {
            auto *view = new AuthorView(*m_model, id, name, navigate, parent);
            view->setBack(back);
            titledAfter(*view);
            return view;
        };
        m_main = new MainWindow(*m_model, std::move(hooks));
        // Once the first feed page is on screen and the window is idle, a
        // render page is made ready for the first article.
        auto prepared = std::make_shared<bool>(false);
        connect(&m_main->feed(), &FeedController::changed, this, [this, prepared] {
            if (*prepared || !m_main || !m_main->feed().listing())
                return;
            *prepared = true;
            QTimer::singleShot(readyViewDelay, this, [] { MarkdownBody::prepareReadyView(); });
        });
    }
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
    return *m_main;
}

QWidget &ReaderApp::openSettings()
{
    SettingsActions actions;
    actions.openMainWindow = [this] { openMainWindow(); };
    actions.openLegal = [this](PellarKit::LegalKind kind) { openLegal(kind); };
    // The one watcher stores and applies the choice, for every window.
    actions.setLanguageChoice = [this](const QString &choice) { m_language->setChoice(choice); };
    actions.getPellar = [this] { GetTheApp::run(PellarKit::XPellarEntry::macAbout, *m_model); };
    return SettingsWindow::open(*m_model, std::move(actions), m_main);
}

QWidget &ReaderApp::openLegal(PellarKit::LegalKind kind)
{
    auto &window = m_legal[static_cast<int>(kind)];
    if (!window) {
        auto *view = new LegalView(*m_model, kind);
        view->setWindowFlag(Qt::Window);
        view->setObjectName(QStringLiteral("legalWindow-") + kind.rawValue());
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setWindowTitle(LegalView::kindTitle(kind));
        view->resize(legalWidth, legalHeight);
        view->setMinimumSize(legalMinimumWidth, legalMinimumHeight);
        ClosingKeys::install(*view);
        window = view;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace PellarX
