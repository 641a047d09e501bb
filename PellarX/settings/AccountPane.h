#pragma once

#include "SettingsActions.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace PellarKit {
class ServerEnvironment;
}

namespace PellarX {

class AppModel;
class ConfirmationAlert;
class FormSection;
class TextPromptModifier;

// The account tab: signed in, the address, the author name and its change,
// the link to the reader's published articles, sign-out and deletion behind
// confirmations; signed out, why to sign in and a button that asks for it.
class AccountPane final : public QWidget {
    Q_OBJECT
public:
    AccountPane(AppModel &model, SettingsActions actions, QWidget *parent = nullptr);
    ~AccountPane() override;
    Q_DISABLE_COPY_MOVE(AccountPane)

    ConfirmationAlert &confirmation() const { return *m_confirmation; }
    TextPromptModifier &prompt() const { return *m_prompt; }

    // The site's page of the reader's articles: "published" on the site base
    // with an author profile, the site base itself without one.
    static QUrl articlesUrl(const PellarKit::ServerEnvironment &environment, bool hasAuthor);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void reload();
    void askRename();
    void askSignOut();
    void askDelete();
    void askSignIn();

    AppModel &m_model;
    SettingsActions m_actions;
    ConfirmationAlert *m_confirmation;
    TextPromptModifier *m_prompt;
    std::optional<bool> m_loadedFor;

    QWidget *m_signedIn;
    FormSection *m_accountSection;
    QLabel *m_emailTitle;
    QLabel *m_email;
    QLabel *m_authorTitle;
    QLabel *m_authorName;
    QPushButton *m_change;
    QLabel *m_authorCaption;
    FormSection *m_articlesSection;
    QLabel *m_articlesTitle;
    QPushButton *m_articlesLink;
    QLabel *m_articlesCaption;
    QPushButton *m_signOut;
    QPushButton *m_delete;

    QWidget *m_signedOut;
    QLabel *m_signInBody;
    QPushButton *m_signIn;
};

} // namespace PellarX
