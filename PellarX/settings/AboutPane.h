#pragma once

#include "SettingsActions.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace PellarX {

class AppModel;
class FormSection;
class SuggestSheet;

// The about tab: the reader's mark, name and version, the card of the notes
// application, the rules, terms and privacy links, the support address, and
// for a signed-in reader the suggestion sheet.
class AboutPane final : public QWidget {
    Q_OBJECT
public:
    AboutPane(AppModel &model, SettingsActions actions, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AboutPane)

    // "1.4 (27)"; a missing part is "-".
    static QString versionText(const std::optional<QString> &version, const std::optional<QString> &build);
    // The running program's.
    static QString versionText();
    static QString supportAddress();

    SuggestSheet *suggestSheet() const;

private:
    void sync();
    void openSuggestions();

    AppModel &m_model;
    SettingsActions m_actions;
    QLabel *m_name;
    QLabel *m_version;
    QLabel *m_pellarName;
    QLabel *m_pellarAbout;
    QPushButton *m_getPellar;
    QPushButton *m_suggest;
    QPushButton *m_rules;
    QPushButton *m_terms;
    QPushButton *m_privacy;
    QLabel *m_contactTitle;
    QPushButton *m_contact;
    QPointer<SuggestSheet> m_sheet;
};

} // namespace PellarX
