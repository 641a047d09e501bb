/*
 * Shows a provider's page in a modal dialog and reports how the visit ended. The constructor
 * builds the profile, the page and the view, then loads the start address. From then on the page's
 * callbackReached(), reject() and the destructor all lead to finish(), which emits ended() the
 * first time and ignores later calls.
 */
#include "SignInWindow.h"

#include "CallbackSchemeHandler.h"
#include "SignInPage.h"
#include "UrlSchemes.h"

#include <PellarKit/localization/L10n.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace PellarX {

using PellarKit::L;

SignInWindow::SignInWindow(const QUrl &start, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("signInWindow"));
    // WindowModal blocks the parent's window; without a parent there is none to block, so the
    // whole application is blocked instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(520, 680);

    // A profile without a storage name is off the record: everything it
    // keeps dies with it.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    m_handler = new CallbackSchemeHandler(this);
    // The profile does not take ownership of the handler, so the window keeps it as its child.
    m_profile->installUrlSchemeHandler(callbackScheme(), m_handler);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);

    // The host is the page's, not ours: shown as plain text, never markup.
    m_host = new QLabel(this);
    m_host->setObjectName(QStringLiteral("signInHost"));
    m_host->setTextFormat(Qt::PlainText);
    m_host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont hostFont = m_host->font();
    hostFont.setPixelSize(12);
    m_host->setFont(hostFont);
    m_host->setForegroundRole(QPalette::PlaceholderText);

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("signInCancel"));
    // An auto-default button in a dialog answers the Enter key, which here would cancel the
    // sign-in.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &SignInWindow::reject);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("signInView"));
    // The page belongs to the view and goes with it, before the profile.
    auto *page = new SignInPage(m_profile, m_view);
    m_view->setPage(page);
    connect(page, &SignInPage::callbackReached, this, &SignInWindow::finish);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The host label follows the page through redirects to other sites. An address such as
    // about:blank leaves the last host standing.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            m_host->setText(url.host());
    });

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_host);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 12, 10);
    bar->addLayout(titles, 1);
    bar->addWidget(m_cancel, 0, Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    // A hairline keeps our bar apart from the provider's page.
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Mid);
    layout->addWidget(rule);
    layout->addWidget(m_view, 1);

    // The start address's host stands here until the page reports an address of its own.
    m_host->setText(start.host());
    retranslate();
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this,
            &SignInWindow::retranslate);
    m_view->load(start);
}

SignInWindow::~SignInWindow()
{
    // Whoever waits for this window learns of its end even when it goes
    // with its parent.
    finish(QUrl());
    // Left to the clean-up of child objects, the profile, created earlier, could go while the page
    // still uses it.
    delete m_view;
}

void SignInWindow::retranslate()
{
    setWindowTitle(L("login.browser.title"));
    m_title->setText(L("login.browser.title"));
    m_cancel->setText(L("login.browser.cancel"));
}

void SignInWindow::reject()
{
    // Escape, the window's close button and the cancel button all come here. After a callback has
    // been reported, this call does nothing and the dialog just closes.
    finish(QUrl());
    QDialog::reject();
}

void SignInWindow::finish(const QUrl &callback)
{
    if (m_ended)
        return;
    // Set before the signal, because a receiver that closes or deletes the window leads back here
    // and must not cause a second ended().
    m_ended = true;
    // Only a callback needs the hiding: an empty address comes from reject(), which closes the
    // dialog itself, or from the destructor.
    if (!callback.isEmpty())
        hide();
    emit ended(callback);
}

} // namespace PellarX
