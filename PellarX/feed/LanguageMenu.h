#pragma once

#include <QMenu>
#include <QString>

#include <functional>

class QActionGroup;

namespace PellarX {

// The feed-language menu of the feed column's toolbar: the system's
// language (named by ICU), all languages, then every publishing language.
// The entry of the current choice is checked; a choice that matches no entry
// checks none. Texts follow the interface language.
class LanguageMenu final : public QMenu {
    Q_OBJECT
public:
    // systemLanguage gives the code that "auto" stands for.
    explicit LanguageMenu(std::function<QString()> systemLanguage, QWidget *parent = nullptr);
    LanguageMenu(const LanguageMenu &) = delete;
    LanguageMenu &operator=(const LanguageMenu &) = delete;

    void setChoice(const QString &choice);
    QString choice() const { return m_choice; }

    // The entries' choice words, in menu order (separators left out).
    QStringList choices() const;

signals:
    // The reader picked an entry; its word is "auto", "all" or a code.
    void chosen(const QString &choice);

private:
    void rebuild();

    std::function<QString()> m_systemLanguage;
    QString m_choice;
    QActionGroup *m_group;
};

} // namespace PellarX
