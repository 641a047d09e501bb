#pragma once

#include <PellarKit/client/Defaults.h>

#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace PellarX {

// The one place that turns the reader's interface-language choice
// ("app.language": "system" or a language code) into the interface language.
// It lives as long as the application, not a window: a choice made in the
// settings reaches every window open then and every one opened later, also
// while the main window is closed. Writes through setChoice() apply at once;
// writes by anyone else to the settings file apply when the file changes.
class LanguageWatcher final : public QObject {
    Q_OBJECT
public:
    explicit LanguageWatcher(PellarKit::Defaults defaults, QObject *parent = nullptr);
    ~LanguageWatcher() override;
    LanguageWatcher(const LanguageWatcher &) = delete;
    LanguageWatcher &operator=(const LanguageWatcher &) = delete;

    // The stored choice; "system" when nothing is stored.
    QString choice() const { return m_choice; }
    void setChoice(const QString &choice);

    // Sets the interface language from the stored choice (at start-up).
    void applyStored();

signals:
    void choiceChanged();

private:
    void reread();
    void watchFile();
    void apply();

    PellarKit::Defaults m_defaults;
    QString m_choice;
    QFileSystemWatcher *m_watcher;
};

} // namespace PellarX
