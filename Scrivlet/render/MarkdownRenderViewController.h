#pragma once

#include "MarkdownRenderEvent.h"
#include <Scrivlet/core/MarkdownRecoveryBudget.h>
#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>
#include <Scrivlet/web/MarkdownPageHost.h>

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace Scrivlet {

class MarkdownWebPage;
class MarkdownWebView;
class RendererBridge;
class ScriptMessageChannel;

// Shows one Markdown document: a widget holding the render page's web view,
// which a host puts into its layout like any other. The page is loaded once
// (again only by reload() or after its render process died); the document
// goes in through calls of the page's functions, which wait in order until
// the page has said it is ready. The controller keeps the text the page
// should show, so that it can restore it when the render process dies, and
// limits how often height changes reach the host.
//
// Everything the renderer has to say arrives through the one event handler,
// consulted when each event is raised. Failures are events too, never
// exceptions.
class MarkdownRenderViewController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownRenderViewController)

public:
    using EventHandler = std::function<void(const MarkdownRenderEvent &event)>;
    // Opens a link the reader clicked under the automatic policy; true when
    // it was opened.
    using LinkOpener = std::function<bool(const QUrl &url)>;

    // A render process that dies is replaced this many times within the
    // window; dying once more shows the fallback page instead.
    static constexpr int maximumRecoveries = MarkdownRecoveryBudget::maximumRecoveries;
    static constexpr double recoveryWindowSeconds = MarkdownRecoveryBudget::windowSeconds;

    // The options are copied and fixed for the controller's life. An initial
    // text is the first command. The page starts loading once control
    // returns to the event loop, so that a host setting its handler right
    // after construction hears every event, a failed page load included.
    explicit MarkdownRenderViewController(MarkdownRenderOptions options,
                                          std::optional<QString> initialMarkdown = std::nullopt,
                                          QWidget *parent = nullptr);
    // With the packaged page looked for in packages' folders rather than the
    // library's standard places.
    explicit MarkdownRenderViewController(MarkdownRenderOptions options, std::optional<QString> initialMarkdown,
                                          MarkdownRenderPackages packages, QWidget *parent = nullptr);
    ~MarkdownRenderViewController() override;

    const EventHandler &onEvent() const { return m_onEvent; }
    void setOnEvent(EventHandler handler) { m_onEvent = std::move(handler); }

    // MarkdownLinkOpener::open (web and mail links to the desktop) unless
    // replaced; an empty opener restores it.
    void setLinkOpener(LinkOpener opener);

    const MarkdownRenderOptions &options() const { return m_options; }
    const std::optional<QString> &initialMarkdown() const { return m_initialMarkdown; }
    MarkdownWebView *webView() const { return m_webView; }

    // The commands. Each is sent at once when the page is ready, otherwise
    // it waits behind the earlier ones; none is merged or dropped, except by
    // reload().
    void render(const QString &markdown);
    void renderStream(const QString &markdownSoFar);
    void appendChunk(const QString &chunk, bool isFinal);
    void startStreaming();
    void finishStreaming();
    void clear();

    // Drops every waiting command and loads the page again. The text is not
    // sent again: render once more afterwards.
    void reload();

    // The page's content height; 0 when the page cannot say. Not called once
    // the controller is gone.
    void contentHeight(std::function<void(double height)> done) const;

    // Sends the base font size to the page again, for a host that follows a
    // text-size setting.
    void contentSizeCategoryDidChange();

    bool isRendererReady() const { return m_rendererReady; }
    bool isStreaming() const { return m_streaming; }
    // The whole text the page should be showing.
    const QString &contentBuffer() const { return m_contentBuffer; }
    qsizetype pendingCommandCount() const { return m_pendingCommands.size(); }
    // Counts page loads; the page's configuration carries it, and only
    // messages of the current load count.
    quint64 pageGeneration() const { return m_host.generation(); }

    // The web view both render controllers host, set up from the options:
    // its fonts, whether it serves the diagram script, scrolling and the
    // background under the page.
    static MarkdownWebView *makeWebView(const MarkdownRenderOptions &options, MarkdownRenderPackages packages,
                                        QWidget *parent);

private:
    friend class RendererBridge;

    struct PendingCommand final {
        enum class Kind { render, renderStream, appendChunk, startStreaming, finishStreaming, clear };
        Kind kind;
        QString text;
        bool isFinal = false;
    };

    void enqueue(PendingCommand command);
    void perform(const PendingCommand &command);
    void callPage(const QString &function, const QJsonArray &arguments);
    void evaluate(const QString &expression);

    void loadPage();
    void loadFirstPage();
    void markReady();
    void setRendererReady(bool ready);
    void applyFontSize();
    void recoverFromTermination();

    void reportHeight(double height, bool isStreaming);
    void noteRenderedHeight(double height);

    void raise(const MarkdownRenderEvent &event);
    bool openLink(const QUrl &url) const;

    const MarkdownRenderOptions m_options;
    const std::optional<QString> m_initialMarkdown;
    const MarkdownRenderPackages m_packages;
    EventHandler m_onEvent;
    LinkOpener m_linkOpener;

    bool m_rendererReady = false;
    // While the queue is replayed, new commands join its end instead of
    // overtaking what waits.
    bool m_replaying = false;
    bool m_streaming = false;
    bool m_pageRequested = false;
    QList<PendingCommand> m_pendingCommands;
    QString m_contentBuffer;
    MarkdownPageHost m_host;

    // Declared in the order they are made; the destructor deletes the web
    // view (its page before its profile) first, while the channel it was
    // handed still exists, then the bridge, then the channel.
    MarkdownWebView *m_webView = nullptr;
    std::unique_ptr<ScriptMessageChannel> m_channel;
    std::unique_ptr<RendererBridge> m_bridge;
};

} // namespace Scrivlet
