/*
 * Turns what a page reports into calls of the hooks that a derived bridge implements. Script
 * messages come through the channel's receiver to receive(), and dispatch() sorts an action by
 * name into a common kind or a custom action. The page's signals take a separate path to
 * pageTerminated(), pageFailed() and pageActed(). listen() starts both paths and detach() ends
 * them.
 */
#include "MarkdownPageBridge.h"

#include "MarkdownInteractionRules.h"
#include "MarkdownPageBridging.h"
#include "MarkdownWebPage.h"
#include "ScriptMessageChannel.h"

#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>

namespace Scrivlet {

namespace {

using Reason = MarkdownRenderError::Reason;
using MarkdownPageBridging::booleanValue;
using MarkdownPageBridging::numberValue;
using MarkdownPageBridging::stringValue;

} // namespace

MarkdownPageBridge::MarkdownPageBridge(Category category)
    : m_category(category)
{
}

MarkdownPageBridge::~MarkdownPageBridge() = default;

void MarkdownPageBridge::listen(MarkdownWebPage &page, ScriptMessageChannel &channel)
{
    // Both are held as QPointer: the bridge does not own them, and detach() finds null if one was
    // destroyed first.
    m_page = &page;
    m_channel = &channel;
    channel.setReceiver(ScriptMessageChannel::LoadReceiver(
        [this](const QString &handlerName, const QJsonValue &body, const QJsonValue &load) {
            if (hasOwner())
                receive(handlerName, body, load);
        }));
    // Queued: recovery replaces the page, which cannot happen inside the
    // page's own signal. A report that comes round after its page was
    // replaced is dropped.
    connect(
        &page, &QWebEnginePage::renderProcessTerminated, this,
        [this, terminated = QPointer<MarkdownWebPage>(&page)] {
            // Two null pointers would compare equal, so a page that is already deleted is ruled
            // out first.
            if (hasOwner() && terminated && terminated == m_page)
                pageTerminated();
        },
        Qt::QueuedConnection);
    connect(&page, &QWebEnginePage::loadingChanged, this, &MarkdownPageBridge::reportLoading);
    connect(&page, &MarkdownWebPage::navigationBlocked, this, [this](const QString &url, const QString &scheme) {
        // No message lies behind a refused navigation, so the source is an empty object.
        if (hasOwner())
            pageActed({}, MarkdownRenderAction::linkBlocked(url, scheme));
    });
}

void MarkdownPageBridge::detach()
{
    // The receiver set in listen() captures a bare pointer to this bridge, so it is replaced here
    // by an empty one.
    if (m_channel)
        m_channel->setReceiver(ScriptMessageChannel::LoadReceiver());
    if (m_page)
        m_page->disconnect(this);
    // A termination report queued before the disconnect can still be delivered; the hasOwner()
    // test in its lambda is what then stops it.
    forgetOwner();
}

void MarkdownPageBridge::loadingChanged(const QWebEngineLoadingInfo &info) { Q_UNUSED(info) }

void MarkdownPageBridge::reportLoading(const QWebEngineLoadingInfo &info)
{
    loadingChanged(info);
    // Asked after the hook, so an owner that is let go during it gets no failure report.
    if (!hasOwner())
        return;
    if (const auto failure = MarkdownPageBridging::loadFailure(info)) {
        qCWarning(m_category) << "a page load failed:" << failure->underlyingCode().value_or(QString());
        pageFailed(*failure);
    }
}

void MarkdownPageBridge::dispatch(const QString &action, const QJsonObject &payload)
{
    if (const std::optional<MarkdownScriptMessage::Kind> kind = MarkdownScriptMessage::kindNamed(action))
        dispatchCommon(*kind, payload);
    else
        pageActed(payload, MarkdownRenderAction::custom(action, payload));
}

void MarkdownPageBridge::dispatchCommon(MarkdownScriptMessage::Kind kind, const QJsonObject &payload)
{
    using Kind = MarkdownScriptMessage::Kind;
    switch (kind) {
    case Kind::pageReady:
        pageReady();
        break;
    case Kind::renderComplete: {
        const QJsonValue success = payload.value(QStringLiteral("success"));
        // Only an explicit false counts as a failure: a payload without "success" is taken as
        // rendered, and a missing height as 0.
        if (success.isBool() && !success.toBool())
            pageFailed(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed));
        else
            pageRendered(numberValue(payload.value(QStringLiteral("height"))));
        break;
    }
    case Kind::contentHeight:
    case Kind::contentHeightChanged:
        pageReportedHeight(numberValue(payload.value(QStringLiteral("height"))));
        break;
    case Kind::copyMarkdownText:
        copyMarkdownText(payload);
        break;
    case Kind::linkTap:
        if (const auto decided = MarkdownPageBridging::answerLinkTap(
                interaction(), payload, [this](const QUrl &url) { return openLink(url); }))
            pageActed(payload, *decided);
        break;
    case Kind::imageTap: {
        const auto decided = MarkdownInteractionRules::imageTap(interaction(), payload);
        if (!decided)
            return;
        // A plain tap gives null here, so only a previewable image reaches presentImage(), and it
        // does so before the action is reported.
        if (const auto *presented = decided->as<MarkdownRenderAction::DidPresentImage>())
            presentImage(presented->url);
        pageActed(payload, *decided);
        break;
    }
    case Kind::taskToggle:
        // A "checked" that is missing or not a boolean is reported as false, while a missing text
        // stays absent instead of becoming an empty string.
        pageActed(payload, MarkdownRenderAction::taskToggled(booleanValue(payload, QStringLiteral("checked"), false),
                                                             stringValue(payload, QStringLiteral("text"))));
        break;
    case Kind::extensionTap:
        pageActed(payload, MarkdownRenderAction::extensionTapped(
                               stringValue(payload, QStringLiteral("name")).value_or(QString()),
                               stringValue(payload, QStringLiteral("action")).value_or(QString()),
                               stringValue(payload, QStringLiteral("value"))));
        break;
    case Kind::renderError:
        pageFailed(MarkdownPageBridging::errorFromPayload(payload, Reason::renderFailed));
        break;
    }
}

// Text and language may lie in a nested "dict" object or directly in the payload, but "success"
// and the error text are read from the payload itself. With {dict: {text: "a"}, success: false}
// the page's action is codeCopyFailed with "a", followed by pageFailed().
void MarkdownPageBridge::copyMarkdownText(const QJsonObject &payload)
{
    const QJsonValue dict = payload.value(QStringLiteral("dict"));
    const QJsonObject source = dict.isObject() ? dict.toObject() : payload;
    const QString text = stringValue(source, QStringLiteral("text")).value_or(QString());
    const std::optional<QString> language = stringValue(source, QStringLiteral("language"));
    const QJsonValue success = payload.value(QStringLiteral("success"));
    if (success.isBool() && !success.toBool()) {
        const MarkdownRenderError error = MarkdownPageBridging::errorFromPayload(payload, Reason::copyFailed);
        // The bridge goes with its controller, which a handler may delete.
        QPointer<MarkdownPageBridge> alive(this);
        pageActed(source, MarkdownRenderAction::codeCopyFailed(text, language, error));
        // The order of the tests matters, as hasOwner() must not be called on a deleted bridge.
        // The owner may also have been let go while the bridge lives on.
        if (alive && hasOwner())
            pageFailed(error);
        return;
    }
    pageActed(source, MarkdownRenderAction::codeCopied(text, language));
}

} // namespace Scrivlet
