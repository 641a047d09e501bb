#pragma once

#include <Scrivlet/core/HeightChangeLimiter.h>
#include <Scrivlet/core/MarkdownRecoveryBudget.h>
#include <Scrivlet/core/MarkdownRenderError.h>

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLoggingCategory;

namespace Scrivlet {

class MarkdownRenderPackages;
class MarkdownWebPage;
class MarkdownWebView;
class ScriptMessageChannel;

// What the document and the chat controllers share of keeping their page:
// the view's live page with the channel and the bridge on it, the load
// generation that tells answers for an earlier page from current ones,
// guarded calls, the answer to a page that cannot be produced and to a
// render process that died, and height reports limited while content
// streams. Failures and heights go to the controller's sinks, which raise
// them as the controller's own events.
//
// A member of its controller; a sink may delete the controller, and with it
// the host, so nothing here touches itself after a sink without checking.
class MarkdownPageHost final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownPageHost)

public:
    using ErrorSink = std::function<void(const MarkdownRenderError &error)>;
    using HeightSink = std::function<void(double height)>;
    // Hands a page the bridge: its scripts, the channel's receiver and its
    // listening to the page.
    using Install = std::function<void(MarkdownWebPage &page, ScriptMessageChannel &channel)>;
    using Category = const QLoggingCategory &(*)();

    explicit MarkdownPageHost(Category category, QObject *parent = nullptr);
    ~MarkdownPageHost() override;

    // Once, before anything else: the view, the channel and the bridge stay
    // the controller's; the view's page is attached at once.
    void setUp(MarkdownWebView &view, ScriptMessageChannel &channel, const QObject &bridge, Install install,
               ErrorSink onError, HeightSink onHeightChanged);
    // Nothing reaches the sinks any more, and every answer still to come is
    // for a page no longer ours.
    void tearDown();

    // Counts page loads; answers meant for an earlier page are dropped.
    quint64 generation() const { return m_generation; }
    quint64 beginLoad() { return ++m_generation; }
    // Answers still to come from the current page are dropped.
    void dropAnswers() { ++m_generation; }

    // The view's page, first replaced by a fresh one when the render process
    // of the current one died: a dead page is never navigated again (see
    // MarkdownWebView::renewPage()).
    MarkdownWebPage &livePage();

    // Loads the render page into the live page, after prepare; or, when
    // packages cannot produce it, reports why and shows the fallback page.
    void loadRenderPage(const MarkdownRenderPackages &packages,
                        const std::function<void(MarkdownWebPage &page)> &prepare = {});
    // Runs expression guarded; what it threw is reported, unless the answer
    // is for an earlier page.
    void evaluate(const QString &expression);
    // After the render process died: reports termination and loads the page
    // again with reload, or, once the recoveries are spent, reports
    // repeated and shows the fallback page.
    void recover(const MarkdownRenderError &termination, const MarkdownRenderError &repeated,
                 const std::function<void()> &reload);
    // Sends the base font size (in px, rounded to a tenth) to the page.
    void applyFontSize(double baseFontSize);

    // A height the page reported; while streaming, changes pass at most once
    // per debounce interval (seconds), with the latest height.
    void reportHeight(double height, bool isStreaming, double debounceInterval);
    // The page finished a render of that height; a held-back report goes.
    void noteRenderedHeight(double height);

private:
    void attach(MarkdownWebPage &page);
    void firePendingHeight();

    Category m_category;
    MarkdownWebView *m_view = nullptr;
    ScriptMessageChannel *m_channel = nullptr;
    const QObject *m_bridge = nullptr;
    Install m_install;
    ErrorSink m_onError;
    HeightSink m_onHeightChanged;
    bool m_pageDied = false;
    quint64 m_generation = 0;
    MarkdownRecoveryBudget m_recoveries;
    HeightChangeLimiter m_heightLimiter;
    QTimer m_heightTimer;
};

} // namespace Scrivlet
