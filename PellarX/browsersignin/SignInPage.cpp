/*
 * Decides where the sign-in page may go. acceptNavigationRequest() puts each address to
 * mayNavigate(), lets web addresses load, and turns the callback address into callbackReached()
 * instead of a load. The constructor switches off a set of page features and denies permission
 * requests.
 */
#include "SignInPage.h"

#include "UrlSchemes.h"

#include <QLoggingCategory>
#include <QWebEngineSettings>

namespace PellarX {

namespace {

Q_LOGGING_CATEGORY(lcSignInPage, "pellarx.signin.page")

} // namespace

SignInPage::SignInPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    auto *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Permission prompts (camera, location, notifications) are refused.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

bool SignInPage::mayNavigate(const QUrl &url, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return true;
    // The callback scheme passes only in the main frame and "about" only in embedded ones:
    // about:blank is accepted inside a frame but refused at the top.
    if (isMainFrame)
        return scheme == QString::fromLatin1(callbackScheme());
    return scheme == QLatin1String("about");
}

bool SignInPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (mayNavigate(url, isMainFrame)) {
        if (url.scheme().toLower() != QString::fromLatin1(callbackScheme()))
            return true;
        emit callbackReached(url);
        return false;
    }
    // The log gets the scheme alone, since the rest of an address can carry sign-in data.
    qCInfo(lcSignInPage) << "navigation refused to a" << url.scheme() << "address";
    return false;
}

// With no page returned, a link that asks for a new window opens nothing.
QWebEnginePage *SignInPage::createWindow(WebWindowType) { return nullptr; }

} // namespace PellarX
