#pragma once

#include <PellarKit/client/Defaults.h>

#include <QObject>

#include <functional>

class QAction;
class QMenuBar;

namespace PellarX {

// The main window's menus: File (Settings…, Close, Quit) and View (Refresh
// and the reading text size). Titles follow the interface language; the
// size commands write "readingSize" at once.
class ReaderCommands final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refresh;
        std::function<void()> openSettings;
        std::function<void()> closeWindow;
        std::function<void()> quit;
        // Called after a size command stored its new size.
        std::function<void(double)> readingSizeChanged;
    };

    explicit ReaderCommands(PellarKit::Defaults defaults, Hooks hooks, QObject *parent = nullptr);
    ReaderCommands(const ReaderCommands &) = delete;
    ReaderCommands &operator=(const ReaderCommands &) = delete;

    // Adds the two menus to the bar.
    void install(QMenuBar *bar);

    QAction *refresh() const { return m_refresh; }
    QAction *bigger() const { return m_bigger; }
    QAction *smaller() const { return m_smaller; }
    QAction *actualSize() const { return m_actual; }
    QAction *settings() const { return m_settings; }
    QAction *close() const { return m_close; }
    QAction *quit() const { return m_quit; }

private:
    void retranslate();
    void resize(double (*step)(double));

    PellarKit::Defaults m_defaults;
    Hooks m_hooks;
    QMenuBar *m_bar = nullptr;
    QAction *m_fileMenu = nullptr;
    QAction *m_viewMenu = nullptr;
    QAction *m_settings;
    QAction *m_close;
    QAction *m_quit;
    QAction *m_refresh;
    QAction *m_bigger;
    QAction *m_smaller;
    QAction *m_actual;
};

} // namespace PellarX
