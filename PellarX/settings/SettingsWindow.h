#pragma once

#include "SettingsActions.h"
#include "SettingsTab.h"

#include <QWidget>

#include <vector>

class QTabWidget;

namespace PellarX {

class AboutPane;
class AccountPane;
class AppModel;
class AppearancePane;
class HiddenAuthorsPane;
class LanguagePane;

// The one settings window: its panes as tabs, the hidden-authors tab only
// while someone is signed in, as tall as the pane shown.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 560;

    SettingsWindow(AppModel &model, SettingsActions actions, QWidget *parent = nullptr);
    ~SettingsWindow() override;
    Q_DISABLE_COPY_MOVE(SettingsWindow)

    // Shows the settings window, opened on the account tab and centred over
    // `over` when given, or raises the one already open.
    static SettingsWindow &open(AppModel &model, SettingsActions actions = {}, const QWidget *over = nullptr);
    static SettingsWindow *current();

    // The tabs shown, in order.
    static std::vector<SettingsTab> tabs(bool signedIn);
    std::vector<SettingsTab> shownTabs() const;
    SettingsTab tab() const;
    void setTab(SettingsTab tab);
    QTabWidget *tabWidget() const { return m_tabs; }
    QWidget *pane(SettingsTab tab) const;

    // The actions with every empty one replaced by its default: addresses go
    // to the desktop (http(s) and mailto only), the language choice is
    // stored and applied.
    static SettingsActions withDefaults(SettingsActions actions);

private:
    void sync();
    void fitToPane();

    AppModel &m_model;
    QTabWidget *m_tabs;
    AccountPane *m_account;
    HiddenAuthorsPane *m_hidden;
    AppearancePane *m_look;
    LanguagePane *m_language;
    AboutPane *m_about;
};

} // namespace PellarX
