/*
 * Shows the account tab as two alternative containers, one for a signed-in reader and one for a
 * signed-out one, and lets sync choose between them from the model. The buttons do not change the
 * account directly: they put a question to m_prompt or m_confirmation, open a page, or leave a
 * sign-in request in the model. Renaming and signing out then run as coroutines that write their
 * result to the model, whose change signals bring the pane up to date through sync. Account data
 * is loaded by reload, which remembers the signed-in state it last loaded for.
 */
#include "AccountPane.h"

#include "FormSection.h"
#include "SettingsLook.h"

#include <PellarX/components/Confirmation.h>
#include <PellarX/components/ConfirmationAlert.h>
#include <PellarX/components/TextPrompt.h>
#include <PellarX/components/TextPromptModifier.h>
#include <PellarX/look/ButtonStyle.h>
#include <PellarX/model/AppModel.h>

#include <PellarKit/client/TokenStore.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace PellarX {

using namespace PellarKit;

namespace {

// Both parameters are taken by value because the coroutine outlives the call that starts it: a
// reference to the caller's name would dangle after the first suspension. The guarded pointer
// tells whether the model still exists.
QCoro::Task<void> renameAuthor(QPointer<AppModel> model, QString name)
{
    if (!model)
        co_return;
    // Held in the coroutine's own frame, so the request does not reach through the model while it
    // is suspended.
    auto notes = model->notes();
    std::optional<Author> renamed;
    std::exception_ptr failure;
    try {
        renamed = co_await notes.setAuthor(name);
    } catch (...) {
        // The failure is only kept here and shown further down, after the model has been checked
        // again.
        failure = std::current_exception();
    }
    // The model may have been destroyed during the wait, so the earlier check no longer counts.
    if (!model)
        co_return;
    if (failure) {
        model->showToast(ErrorText::of(failure));
        co_return;
    }
    model->setAuthor(renamed);
    model->showToast(L("publish.author.saved"));
}

// Signing out never waits on the service's word: the local session ends
// whatever the call does.
QCoro::Task<void> signOut(QPointer<AppModel> model)
{
    if (!model)
        co_return;
    auto notes = model->notes();
    // Fetched before the wait, because the token has to be cleared for this environment even if
    // the model is gone by then.
    const auto environment = model->environment();
    co_await notes.signOut();
    // Stands before the check of the model on purpose: the stored token outlasts the process, so
    // it must go even when there is no model left to update.
    TokenStore::clear(environment);
    if (!model)
        co_return;
    // User, blocked authors and author profile all belong to the account, so they are emptied
    // together; leaving one would carry it over to the next reader who signs in.
    model->setUser(std::nullopt);
    model->setBlocked({});
    model->setAuthor(std::nullopt);
}

} // namespace

AccountPane::AccountPane(AppModel &model, SettingsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_confirmation(new ConfirmationAlert(*this))
    , m_prompt(new TextPromptModifier(*this))
{
    setObjectName(QStringLiteral("accountPane"));
    using SettingsLook::label;

    // Parent of the whole signed-in half, so that one setVisible call in sync switches all of it.
    m_signedIn = new QWidget(this);
    m_accountSection = new FormSection(m_signedIn);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    m_emailTitle = label(m_signedIn, TextStyles::body());
    m_email = label(m_signedIn, TextStyles::body(), "accountEmail");
    m_email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_authorTitle = label(m_signedIn, TextStyles::body());
    m_authorName = label(m_signedIn, TextStyles::body(), "accountAuthorName");
    m_change = new QPushButton(m_signedIn);
    m_change->setObjectName(QStringLiteral("accountChangeName"));
    connect(m_change, &QPushButton::clicked, this, &AccountPane::askRename);
    auto *authorRow = new QHBoxLayout;
    authorRow->addWidget(m_authorName, 1);
    authorRow->addWidget(m_change);
    grid->addWidget(m_emailTitle, 0, 0);
    grid->addWidget(m_email, 0, 1);
    grid->addWidget(m_authorTitle, 1, 0);
    grid->addLayout(authorRow, 1, 1);
    grid->setColumnStretch(1, 1);
    m_accountSection->addRow(grid);
    m_authorCaption = label(m_signedIn, TextStyles::caption(), "accountAuthorCaption");
    m_authorCaption->setWordWrap(true);
    m_accountSection->addRow(m_authorCaption);

    m_articlesSection = new FormSection(m_signedIn);
    auto *articlesRow = new QHBoxLayout;
    m_articlesTitle = label(m_signedIn, TextStyles::body());
    m_articlesLink = new QPushButton(m_signedIn);
    m_articlesLink->setObjectName(QStringLiteral("accountArticlesLink"));
    // The URL is worked out at the press, so it reflects whether there is an author profile at
    // that moment.
    connect(m_articlesLink, &QPushButton::clicked, this,
            [this] { m_actions.openUrl(articlesUrl(m_model.environment(), m_model.author().has_value())); });
    articlesRow->addWidget(m_articlesTitle);
    articlesRow->addStretch(1);
    articlesRow->addWidget(m_articlesLink);
    m_articlesSection->addRow(articlesRow);
    m_articlesCaption = label(m_signedIn, TextStyles::caption());
    m_articlesCaption->setWordWrap(true);
    m_articlesSection->addRow(m_articlesCaption);

    m_signOut = new QPushButton(m_signedIn);
    m_signOut->setObjectName(QStringLiteral("accountSignOut"));
    connect(m_signOut, &QPushButton::clicked, this, &AccountPane::askSignOut);
    m_delete = new QPushButton(m_signedIn);
    m_delete->setObjectName(QStringLiteral("accountDelete"));
    connect(m_delete, &QPushButton::clicked, this, &AccountPane::askDelete);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addWidget(m_signOut);
    actionsRow->addStretch(1);
    actionsRow->addWidget(m_delete);

    auto *signedInLayout = new QVBoxLayout(m_signedIn);
    signedInLayout->setContentsMargins(0, 0, 0, 0);
    signedInLayout->setSpacing(18);
    signedInLayout->addWidget(m_accountSection);
    signedInLayout->addWidget(m_articlesSection);
    signedInLayout->addLayout(actionsRow);

    m_signedOut = new QWidget(this);
    auto *signedOutSection = new FormSection(m_signedOut);
    m_signInBody = label(m_signedOut, TextStyles::body(), "accountSignInBody");
    m_signInBody->setWordWrap(true);
    m_signIn = new QPushButton(m_signedOut);
    m_signIn->setObjectName(QStringLiteral("accountSignIn"));
    connect(m_signIn, &QPushButton::clicked, this, &AccountPane::askSignIn);
    auto *signInRow = new QHBoxLayout;
    signInRow->addWidget(m_signIn);
    signInRow->addStretch(1);
    signedOutSection->addRow(m_signInBody);
    signedOutSection->addRow(signInRow);
    auto *signedOutLayout = new QVBoxLayout(m_signedOut);
    signedOutLayout->setContentsMargins(0, 0, 0, 0);
    signedOutLayout->addWidget(signedOutSection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_signedIn);
    layout->addWidget(m_signedOut);
    layout->addStretch(1);

    connect(&model, &AppModel::userChanged, this, &AccountPane::sync);
    connect(&model, &AppModel::authorChanged, this, &AccountPane::sync);
    // The sign-in button is enabled only once the model has started, so this signal has to reach
    // sync too.
    connect(&model, &AppModel::startedChanged, this, &AccountPane::sync);
    connect(&L10n::Current::shared(), &L10n::Current::valueChanged, this, &AccountPane::sync);
    connect(&DesktopAppearance::shared(), &DesktopAppearance::appearanceChanged, this, &AccountPane::sync);
    // Fills in the texts and picks the visible half. The pane is not shown yet, so the reload at
    // the end of sync loads nothing here.
    sync();
}

AccountPane::~AccountPane() = default;

// The slash is added only where the base lacks one: the paths "/x" and "/x/" both give
// "/x/published", and an empty path gives "/published".
QUrl AccountPane::articlesUrl(const ServerEnvironment &environment, bool hasAuthor)
{
    QUrl url = environment.siteBase();
    if (!hasAuthor)
        return url;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("published"));
    return url;
}

void AccountPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Forgetting the last load makes each showing fetch fresh data, even when the signed-in state
    // is the same as before.
    m_loadedFor.reset();
    reload();
}

// The account data load again when the pane is shown and whenever the
// signed-in state changes while it is.
void AccountPane::reload()
{
    const bool signedIn = m_model.isSignedIn();
    // An empty m_loadedFor equals neither true nor false, so the first call after a show passes
    // for a signed-out reader as well. Later calls pass only when the state has flipped.
    if (!isVisible() || m_loadedFor == signedIn)
        return;
    // Recorded before the load starts, because changes the load makes to the model can come back
    // here through sync; with the state already noted they do not start another load.
    m_loadedFor = signedIn;
    m_model.loadAccount();
}

void AccountPane::sync()
{
    const bool signedIn = m_model.isSignedIn();
    m_signedIn->setVisible(signedIn);
    m_signedOut->setVisible(!signedIn);
    SettingsLook::colour(*m_authorCaption, Palette::muted());
    SettingsLook::colour(*m_articlesCaption, Palette::muted());
    SettingsLook::colour(*m_signInBody, Palette::inkSoft());
    SettingsLook::styleAsLink(*m_articlesLink);

    m_signInBody->setText(L("pellarx.me.signin.body"));
    m_signIn->setText(L("pellarx.me.signin.title"));
    m_signIn->setEnabled(m_model.started());
    if (signedIn) {
        // Relies on the model holding a user whenever it says it is signed in. The references are
        // read only inside this branch; signed out, the hidden labels simply keep their old texts.
        const auto &user = *m_model.user();
        const auto &author = m_model.author();
        m_emailTitle->setText(L("login.email"));
        m_email->setText(user.email);
        // An account without an address loses the whole line, title included, instead of showing a
        // title with nothing beside it.
        m_emailTitle->setVisible(!user.email.isEmpty());
        m_email->setVisible(!user.email.isEmpty());
        m_authorTitle->setText(L("pellarx.me.author"));
        m_authorName->setText(author ? author->name : QStringLiteral("—"));
        SettingsLook::colour(*m_authorName, author ? Palette::ink() : Palette::muted());
        m_change->setText(L("publish.author.change"));
        // Without an author profile there is no name to change: the dash takes its place, the
        // button goes, and the caption explains the lack.
        m_change->setVisible(author.has_value());
        m_authorCaption->setText(author ? L("publish.author.hint") : L("pellarx.me.author.none"));
        m_articlesTitle->setText(L("pellarx.me.articles"));
        m_articlesLink->setText(L("pellarx.me.articles.open"));
        m_articlesCaption->setText(L("pellarx.me.articles.hint"));
        m_signOut->setText(L("nav.signout"));
        m_delete->setText(L("settings.delete"));
        ButtonStyle::markDestructive(*m_delete);
    }
    // Every change of the signed-in state passes through here, which is how a visible pane loads
    // again after signing in or out. Language and appearance changes pass too, but reload stops
    // them.
    reload();
}

void AccountPane::askRename()
{
    const auto &author = m_model.author();
    // The button is hidden without an author, but the profile may be gone by the time the press
    // arrives, and its name is needed as the starting text.
    if (!author)
        return;
    QPointer<AppModel> model(&m_model);
    // The closure holds the guarded model and not the pane, so a rename under way does not depend
    // on the settings staying open.
    m_prompt->setPrompt(TextPrompt(L("publish.author.title"), L("publish.author.placeholder"), author->name,
                                   L("settings.name.save"),
                                   [model](const QString &name) { renameAuthor(model, name); }));
}

void AccountPane::askSignOut()
{
    QPointer<AppModel> model(&m_model);
    m_confirmation->setConfirmation(Confirmation(L("settings.signout.title"), L("pellarx.me.signout.body"),
                                                 L("nav.signout"), false, [model] { signOut(model); }));
}

// Nothing is deleted by the application itself: confirming opens the environment's deletion page.
// The URL and the action are copied into the closure, so it needs neither the pane nor the model.
void AccountPane::askDelete()
{
    const QUrl url = m_model.environment().deleteAccountURL();
    auto open = m_actions.openUrl;
    m_confirmation->setConfirmation(
        Confirmation(L("settings.delete"), L("pellarx.me.delete.body"), L("pellarx.me.delete.go"), true, [open, url] {
            // Only web addresses are passed on; a URL with another scheme, or with none, leaves
            // the confirmation without effect.
            const QString scheme = url.scheme().toLower();
            if (open && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
                open(url);
        }));
}

void AccountPane::askSignIn()
{
    // The main window is asked for first, and then the request is placed in the model. Each press
    // makes a new id, so a repeated request can be told from the one before.
    if (m_actions.openMainWindow)
        m_actions.openMainWindow();
    m_model.setSignIn(SignInRequest{QUuid::createUuid(), L("pellarx.me.signin.body"), {}});
}

} // namespace PellarX
