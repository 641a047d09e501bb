#pragma once

#include <Scrivlet/options/MarkdownRenderOptions.h>
#include <Scrivlet/render/MarkdownRenderView.h>

#include <QObject>
#include <QPointer>
#include <QString>

namespace PellarX {

// Keeps one article render view ready for the next article, so that opening
// one does not pay for a new render page (its engine process, its page load
// and its scripts compiled from cold). The view of a closed article comes
// back here, emptied, and the next article with the same options takes it;
// once the reader's main window is idle, prepare() makes one and warms it
// with a small render.
//
// One view at most, for one set of options named by a key: a view of other
// options is stale (the reading settings or the appearance changed) and is
// dropped when it is next asked for. A view whose render process died, that
// never got ready, or that reported an error is deleted, never handed out.
// While a view waits here its page's events go nowhere. It may be handed
// out while it still warms or empties: the page does what it is asked in
// order, and RenderedMarkdown drops whatever the page says before it
// answered a first question, so nothing about the last article reaches the
// next one.
//
// A second view is never kept beside one an article holds: a view given
// back then is deleted, and prepare() does nothing.
//
// Off until enabled: then only the reader's own windows share views.
class ReadyRenderView final : public QObject {
    Q_OBJECT

public:
    static ReadyRenderView &shared();
    ~ReadyRenderView() override;
    Q_DISABLE_COPY_MOVE(ReadyRenderView)

    bool isEnabled() const { return m_enabled; }
    // Turning it off deletes the waiting view.
    void setEnabled(bool enabled);

    // A view of these options to be ready, warmed, unless one waits already
    // or an article view holds one.
    void prepare(const Scrivlet::MarkdownRenderOptions &options, const QString &key);

    // The waiting view when it was made for key and its page is ready; the
    // caller owns it and must set its event handler. Null otherwise (a
    // stale view is deleted).
    Scrivlet::MarkdownRenderView *take(const QString &key);
    // An article view made or took a view of its own.
    void noteInUse() { ++m_inUse; }
    // The view of a closed article: kept, emptied, when it is sound and
    // enabled, else deleted. The caller gives up ownership.
    void giveBack(Scrivlet::MarkdownRenderView *view, const QString &key);

    // Deletes the waiting view (before the application goes).
    void drop();

    // What waits: the view, and whether it is warm and emptied.
    Scrivlet::MarkdownRenderView *waiting() const { return m_view; }
    bool isWaitingViewReady() const { return m_view && m_state == State::clean; }

signals:
    // The waiting view became ready to be handed out.
    void viewReady();

private:
    enum class State { loading, warming, emptying, clean };

    ReadyRenderView() = default;
    void keep(Scrivlet::MarkdownRenderView *view, const QString &key, State state);
    void empty();
    void discard();

    bool m_enabled = false;
    int m_inUse = 0;
    QPointer<Scrivlet::MarkdownRenderView> m_view;
    QString m_key;
    State m_state = State::loading;
    // Counts the views kept, so that a late answer of the page meant for an
    // earlier stay is dropped.
    quint64 m_stay = 0;
};

} // namespace PellarX
