/*
 * Restricts what a page can do and puts its navigations to the link policy. The constructor turns
 * engine features off, installs the request filter and connects refusals for what a page may ask
 * of its host. Navigations and new windows both go to the same interaction rules, and a URL these
 * intercept leaves as navigationBlocked. After that the page shows either the render page or a
 * fallback document.
 */
#include "MarkdownWebPage.h"

#include "MarkdownInteractionRules.h"
#include "MarkdownRequestInterceptor.h"
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/packages/MarkdownFallbackPage.h>

#include <QLoggingCategory>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcPage, "scrivlet.page")

void restrict(QWebEngineSettings *settings)
{
    using S = QWebEngineSettings;
    // These are the page's own settings, which override the profile's for this page alone. Several
    // are on by default in the engine, among them its built-in error pages, which would otherwise
    // take the place of a failed load.
    for (const auto attribute :
         {S::JavascriptCanOpenWindows, S::JavascriptCanPaste, S::LocalContentCanAccessRemoteUrls,
          S::LocalContentCanAccessFileUrls, S::PluginsEnabled, S::PdfViewerEnabled, S::FullScreenSupportEnabled,
          S::ScreenCaptureEnabled, S::HyperlinkAuditingEnabled, S::DnsPrefetchEnabled, S::NavigateOnDropEnabled,
          S::AutoLoadIconsForPage, S::TouchIconsEnabled, S::WebGLEnabled, S::LocalStorageEnabled, S::ErrorPageEnabled,
          S::AllowRunningInsecureContent, S::AllowGeolocationOnInsecureOrigins, S::AllowWindowActivationFromJavaScript})
        settings->setAttribute(attribute, false);
    // Links of schemes the engine does not know would otherwise be handed to
    // the desktop by the engine itself, past the link policy.
    settings->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

} // namespace

MarkdownWebPage::MarkdownWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_interceptor(new MarkdownRequestInterceptor(this))
{
    restrict(settings());
    // The engine does not take ownership of the interceptor; as a child of the page it lives as
    // long as it is needed.
    setUrlRequestInterceptor(m_interceptor);

    // Covers features such as geolocation, camera, microphone and notifications. The refusal has
    // to be given for the origin and feature that were asked for.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::newWindowRequested, this, &MarkdownWebPage::decideNewWindow);
}

MarkdownWebPage::~MarkdownWebPage() = default;

// Scripts reach the channel's transport only in the given world, so the bridge's scripts must run
// in that same one.
void MarkdownWebPage::setBridgeChannel(QWebChannel *channel, quint32 worldId) { setWebChannel(channel, worldId); }

bool MarkdownWebPage::isRenderPageUrl(const QUrl &url)
{
    const QUrl page = MarkdownRenderKit::renderPageUrl();
    // A fragment is not looked at, so a jump to an anchor still counts as the render page, while
    // even a bare "?" at the end does not. Port -1 means that none is given.
    return url.scheme() == page.scheme() && url.host() == page.host() && url.path() == page.path() && !url.hasQuery()
        && url.port() == -1 && url.userInfo().isEmpty();
}

void MarkdownWebPage::loadRenderPage() { load(MarkdownRenderKit::renderPageUrl()); }

// setHtml() loads the text as a data: URL, so the request filter has to let data: through for the
// main frame.
void MarkdownWebPage::showFallbackPage(const QString &message) { setHtml(MarkdownFallbackPage::html(message)); }

bool MarkdownWebPage::isShowingRenderPage() const { return isRenderPageUrl(url()); }

bool MarkdownWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A clicked link and a navigation started by script are judged alike: what counts is whether
    // the renderer is ready, the frame and the URL.
    Q_UNUSED(type)
    if (const auto blocked = MarkdownInteractionRules::interceptedNavigation(m_rendererReady, isMainFrame, url)) {
        emit navigationBlocked(blocked->url, blocked->scheme);
        return false;
    }
    return true;
}

QWebEnginePage *MarkdownWebPage::createWindow(WebWindowType type)
{
    // Without a page from here the engine has nothing to open the window in, whatever its type.
    Q_UNUSED(type)
    return nullptr;
}

void MarkdownWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                               int lineNumber, const QString &sourceID)
{
    switch (level) {
    case InfoMessageLevel:
        qCInfo(lcPage).noquote() << sourceID << lineNumber << message;
        break;
    case WarningMessageLevel:
        qCWarning(lcPage).noquote() << sourceID << lineNumber << message;
        break;
    case ErrorMessageLevel:
        // Errors of the page are logged at warning level, told apart by the prefix; a filter for
        // critical messages will not show them.
        qCWarning(lcPage).noquote() << "error:" << sourceID << lineNumber << message;
        break;
    }
}

// Reports through the same signal as acceptNavigationRequest(), so listeners need not tell a link
// to a new window from an ordinary one. A URL the rules do not intercept raises no signal.
void MarkdownWebPage::decideNewWindow(QWebEngineNewWindowRequest &request)
{
    // A new window counts as the main frame; it is never opened either way.
    if (const auto blocked
        = MarkdownInteractionRules::interceptedNavigation(m_rendererReady, true, request.requestedUrl()))
        emit navigationBlocked(blocked->url, blocked->scheme);
}

} // namespace Scrivlet
