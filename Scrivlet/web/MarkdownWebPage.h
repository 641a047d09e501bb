#pragma once

#include <QWebEnginePage>

class QWebChannel;
class QWebEngineNewWindowRequest;

namespace Scrivlet {

class MarkdownRequestInterceptor;

// The page of a render view. It decides navigations (once the render page
// is ready nothing leaves it; refusals are reported through
// navigationBlocked), opens no windows, grants no permissions, and blocks
// requests through its interceptor. Its main frame can only ever hold the
// render page, the fallback page or about:blank: the interceptor refuses
// every other document before a byte of it arrives. So the bridge's channel
// reaches our own documents only; the bridge still drops messages unless
// isShowingRenderPage().
class MarkdownWebPage final : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownWebPage)

public:
    // The profile must outlive the page.
    explicit MarkdownWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~MarkdownWebPage() override;

    // Set when the page has reported ready, cleared before every page load.
    bool isRendererReady() const { return m_rendererReady; }
    void setRendererReady(bool ready) { m_rendererReady = ready; }

    // Attaches the script bridge's channel for the rest of the page's life.
    // It stays through every load: this engine never attaches a channel
    // again once it was taken away or moved to another world, so it cannot
    // follow the documents. Null detaches it for good.
    void setBridgeChannel(QWebChannel *channel, quint32 worldId);

    static bool isRenderPageUrl(const QUrl &url);
    bool isShowingRenderPage() const;
    void loadRenderPage();
    // The fallback page, without a base URL.
    void showFallbackPage(const QString &message);

signals:
    // A navigation refused after the page was ready: the address as the
    // engine gave it and its scheme.
    void navigationBlocked(const QString &url, const QString &scheme);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    void decideNewWindow(QWebEngineNewWindowRequest &request);

    MarkdownRequestInterceptor *m_interceptor;
    bool m_rendererReady = false;
};

} // namespace Scrivlet
