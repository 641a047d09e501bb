#pragma once

#include <PellarKit/client/LegalKind.h>

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace PellarX {

// What the settings panes ask of the rest of the program: windows they open,
// addresses they hand to the desktop, the interface-language choice and the
// suggestion call. Anything left empty falls back to a default that needs no
// other window (see SettingsWindow); tests record them.
struct SettingsActions final {
    // Brings up the main window (where the sign-in sheet appears).
    std::function<void()> openMainWindow;
    std::function<void(PellarKit::LegalKind)> openLegal;
    // Receives only http(s) and mailto addresses.
    std::function<void(const QUrl &)> openUrl;
    // The get-the-app action for the about pane.
    std::function<void()> getPellar;
    // Stores "app.language" ("system" or a language code) and applies it.
    std::function<void(const QString &)> setLanguageChoice;
    // Sends a suggestion; without it the about pane offers none.
    std::function<QCoro::Task<void>(QString)> suggest;
};

} // namespace PellarX
