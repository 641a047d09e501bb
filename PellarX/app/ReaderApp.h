#pragma once

#include <PellarX/feed/MainWindow.h>

#include <PellarKit/client/LegalKind.h>
#include <PellarKit/client/ServerEnvironment.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class QWidget;

namespace PellarX {

class AppModel;
class LanguageWatcher;

// The running reader: the one application model (for the production
// service), the interface-language watcher, and the windows: the main window
// (at most one), the settings window (one, raised when opened again) and one
// window per legal document.
class ReaderApp final : public QObject {
    Q_OBJECT
public:
    // Builds the model for the production service, registers the reading
    // fonts, then sets the interface language from the stored choice, in this
    // order. Contacts no service. (Benchmarks pass the loopback service.)
    ReaderApp();
    explicit ReaderApp(const PellarKit::ServerEnvironment &environment);
    ~ReaderApp() override;
    ReaderApp(const ReaderApp &) = delete;
    ReaderApp &operator=(const ReaderApp &) = delete;

    AppModel &model() const { return *m_model; }
    LanguageWatcher &language() const { return *m_language; }

    // Shows the main window, making it when none is open.
    MainWindow &openMainWindow();
    MainWindow *mainWindow() const { return m_main; }
    QWidget &openSettings();
    QWidget &openLegal(PellarKit::LegalKind kind);

    static constexpr int legalWidth = 760;
    static constexpr int legalHeight = 820;
    static constexpr int legalMinimumWidth = 520;
    static constexpr int legalMinimumHeight = 420;
    // Milliseconds after the first feed page before a render page is made
    // ready.
    static constexpr int readyViewDelay = 250;

private:
    std::unique_ptr<AppModel> m_model;
    LanguageWatcher *m_language;
    QPointer<MainWindow> m_main;
    std::map<int, QPointer<QWidget>> m_legal;
};

} // namespace PellarX
