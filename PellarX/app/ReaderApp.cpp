#include "ReaderApp.h"

#include "AppModel.h"
#include "LanguageWatcher.h"

#include <PellarX/reading/ArticleNavigator.h>
#include <PellarX/reading/ReadingFonts.h>
#include <PellarX/shell/MainWindow.h>

#include <PellarKit/client/Defaults.h>
#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/localization/L10n.h>

#include <QWidget>

namespace PellarX {

using PellarKit::L;

namespace {

// Settings and legal documents get their own windows; until their panes
// exist they are plain, correctly sized windows.
QWidget *plainWindow(const QString &objectName)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(objectName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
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
}

ReaderApp::~ReaderApp()
{
    // Windows hold the model by reference: they go first.
    delete m_main;
    delete m_settings;
    for (auto &[kind, window] : m_legal)
        delete window;
}

MainWindow &ReaderApp::openMainWindow()
{
    if (!m_main) {
        MainWindow::Hooks hooks;
        hooks.openSettings = [this] { openSettings(); };
        // The selected article's page, with the pages its links push.
        hooks.articlePage = [model = m_model.get()](const QString &articleId, QWidget *parent) -> QWidget * {
            return new ArticleNavigator(*model, articleId, parent);
        };
        m_main = new MainWindow(*m_model, std::move(hooks));
    }
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
    return *m_main;
}

QWidget &ReaderApp::openSettings()
{
    if (!m_settings) {
        m_settings = plainWindow(QStringLiteral("settingsWindow"));
        const auto retitle = [window = m_settings] {
            if (window)
                window->setWindowTitle(L("mac.settings.title"));
        };
        connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, m_settings, retitle);
        retitle();
        m_settings->resize(640, 480);
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
    return *m_settings;
}

QWidget &ReaderApp::openLegal(PellarKit::LegalKind kind)
{
    auto &window = m_legal[static_cast<int>(kind)];
    if (!window) {
        window = plainWindow(QStringLiteral("legalWindow-") + kind.rawValue());
        window->setWindowTitle(L("Pellar X"));
        window->resize(legalWidth, legalHeight);
        window->setMinimumSize(legalMinimumWidth, legalMinimumHeight);
    }
    window->show();
    window->raise();
    return *window;
}

} // namespace PellarX
