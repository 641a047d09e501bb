/*
 * Makes the command actions once, places them in two menus on request, and turns each trigger into
 * a hook call or a change of the stored reading size. The actions exist from construction on,
 * while the menus come with install. Titles are set in retranslate alone, which runs at
 * construction, at the end of install and whenever the interface language changes.
 */
#include "ReaderCommands.h"

#include <PellarX/look/ReadingSize.h>

#include <PellarKit/localization/L10n.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace PellarX {

using PellarKit::L;

ReaderCommands::ReaderCommands(PellarKit::Defaults defaults, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_hooks(std::move(hooks))
    , m_settings(new QAction(this))
    , m_close(new QAction(this))
    , m_quit(new QAction(this))
    , m_refresh(new QAction(this))
    , m_bigger(new QAction(this))
    , m_smaller(new QAction(this))
    , m_actual(new QAction(this))
{
    m_settings->setObjectName(QStringLiteral("settingsCommand"));
    m_settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // On macOS the role moves the action into the application menu; on other desktops it stays in
    // File.
    m_settings->setMenuRole(QAction::PreferencesRole);
    m_close->setObjectName(QStringLiteral("closeCommand"));
    m_close->setShortcut(QKeySequence::Close);
    m_quit->setObjectName(QStringLiteral("quitCommand"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    m_refresh->setObjectName(QStringLiteral("refreshCommand"));
    m_refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_bigger->setObjectName(QStringLiteral("biggerCommand"));
    // Ctrl+= is the same key as Ctrl++ without Shift on most layouts.
    m_bigger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_smaller->setObjectName(QStringLiteral("smallerCommand"));
    m_smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m_actual->setObjectName(QStringLiteral("actualSizeCommand"));
    m_actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    // Calling an empty std::function throws, so a hook left unset makes its command do nothing
    // instead.
    const auto call = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    connect(m_settings, &QAction::triggered, this, [this, call] { call(m_hooks.openSettings); });
    connect(m_close, &QAction::triggered, this, [this, call] { call(m_hooks.closeWindow); });
    connect(m_quit, &QAction::triggered, this, [this, call] { call(m_hooks.quit); });
    connect(m_refresh, &QAction::triggered, this, [this, call] { call(m_hooks.refresh); });
    connect(m_bigger, &QAction::triggered, this, [this] { resize(&ReadingSize::bigger); });
    connect(m_smaller, &QAction::triggered, this, [this] { resize(&ReadingSize::smaller); });
    connect(m_actual, &QAction::triggered, this, [this] { resize(nullptr); });
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &ReaderCommands::retranslate);
    retranslate();
}

// The menus start without titles and get them from the retranslate at the end, once both menu
// pointers are set. The shortcuts begin to work here too, as Qt heeds an action's keys only while
// it sits in a widget or menu.
void ReaderCommands::install(QMenuBar *bar)
{
    m_bar = bar;
    auto *file = bar->addMenu(QString());
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(m_settings);
    file->addSeparator();
    file->addAction(m_close);
    file->addAction(m_quit);
    m_fileMenu = file->menuAction();

    auto *view = bar->addMenu(QString());
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(m_refresh);
    view->addSeparator();
    view->addAction(m_bigger);
    view->addAction(m_smaller);
    view->addAction(m_actual);
    m_viewMenu = view->menuAction();
    retranslate();
}

void ReaderCommands::retranslate()
{
    // Both menu pointers are null during the constructor's own call, before install.
    if (m_fileMenu)
        m_fileMenu->setText(L("mac.menu.file"));
    if (m_viewMenu)
        m_viewMenu->setText(L("mac.menu.view"));
    m_settings->setText(L("mac.file.settings"));
    m_close->setText(L("mac.file.close"));
    m_quit->setText(L("mac.file.quit"));
    m_refresh->setText(L("mac.view.refresh"));
    m_bigger->setText(L("mac.view.bigger"));
    m_smaller->setText(L("mac.view.smaller"));
    m_actual->setText(L("mac.view.actual"));
}

// Bigger and smaller step from the size stored at that moment, not from a remembered one; a null
// step gives the standard size whatever was stored. The new size is stored before the hook runs,
// so a listener that reads the settings again finds it.
void ReaderCommands::resize(double (*step)(double))
{
    m_defaults.sync();
    const double size = step ? step(ReadingSize::stored(m_defaults)) : ReadingSize::standard;
    ReadingSize::store(m_defaults, size);
    if (m_hooks.readingSizeChanged)
        m_hooks.readingSizeChanged(size);
}

} // namespace PellarX
