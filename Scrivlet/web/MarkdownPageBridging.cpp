/*
 * Holds stateless steps for working with a page: running scripts and reporting what they throw,
 * asking the height, replacing a dead page, reading posted messages and turning load failures into
 * render errors. Script answers come back asynchronously, so their callbacks hold the receiver in
 * a QPointer and drop an answer that arrives after it has gone. Message values are tested for
 * their JSON type, and a wrong type gives a fallback.
 */
#include "MarkdownPageBridging.h"

#include "MarkdownInteractionRules.h"
#include "MarkdownLinkOpener.h"
#include "MarkdownWebPage.h"
#include "MarkdownWebView.h"
#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>

#include <QMetaEnum>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <cmath>
#include <exception>

namespace Scrivlet::MarkdownPageBridging {

namespace {

// The domain of a script evaluation that threw in the page.
const QString scriptErrorDomain = QStringLiteral("Scrivlet.JavaScript");

} // namespace

// The expression's own value is dropped: success gives null, a throw gives an object with
// "exception". The closing part follows on the same line, so an expression must not end in a line
// comment, which would swallow it.
QString guardedScript(const QString &expression)
{
    return QStringLiteral("(function () { try { ") + expression
        + QStringLiteral("; return null; } catch (error) { return { exception: String(error && "
                         "error.message || error) }; } })()");
}

std::optional<MarkdownRenderError> guardedFailure(const QVariant &result)
{
    // Null converts to an empty map, so a script that ran through counts as no failure.
    const QVariantMap answer = result.toMap();
    if (!answer.contains(QStringLiteral("exception")))
        return std::nullopt;
    const MarkdownPlatformError failure(scriptErrorDomain, 4,
                                        QStringLiteral("A JavaScript exception occurred: ")
                                            + answer.value(QStringLiteral("exception")).toString());
    return makeRenderError(failure, MarkdownRenderError::Reason::renderFailed);
}

void evaluateGuarded(QWebEnginePage &page, const QString &expression, QObject *receiver,
                     std::function<bool()> isCurrent, std::function<void(const MarkdownRenderError &)> onFailure)
{
    page.runJavaScript(guardedScript(expression),
                       [guard = QPointer<QObject>(receiver), isCurrent = std::move(isCurrent),
                        onFailure = std::move(onFailure)](const QVariant &result) {
                           // isCurrent is asked when the answer arrives, not when the script is
                           // sent, so the caller can drop an answer overtaken by later work. The
                           // guard comes first because isCurrent may use the receiver.
                           if (!guard || !isCurrent())
                               return;
                           if (auto failure = guardedFailure(result))
                               onFailure(*failure);
                       });
}

void askContentHeight(QWebEnginePage &page, const QString &expression, QObject *receiver,
                      std::function<void(double height)> done)
{
    page.runJavaScript(
        expression, [guard = QPointer<QObject>(receiver), done = std::move(done)](const QVariant &result) {
            if (!guard)
                return;
            const int type = result.typeId();
            const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                || type == QMetaType::UInt || type == QMetaType::ULongLong;
            const double height = isNumber ? result.toDouble() : 0;
            // Queued on the receiver, so done() runs from the event loop and not inside the script
            // callback. NaN and infinity become 0.
            QMetaObject::invokeMethod(
                guard.data(), [done, height = std::isfinite(height) ? height : 0] { done(height); },
                Qt::QueuedConnection);
        });
}

std::optional<MarkdownRenderError> renderPageFailure(const MarkdownRenderPackages &packages)
{
    try {
        // The page text is thrown away; the call is made only to see whether it throws.
        [[maybe_unused]] const QString html = packages.renderPageHtml();
    } catch (...) {
        return makeRenderError(std::current_exception(), MarkdownRenderError::Reason::unknown);
    }
    return std::nullopt;
}

MarkdownWebPage &livePage(MarkdownWebView &view, bool &pageDied, std::initializer_list<const QObject *> listeners,
                          const std::function<void(MarkdownWebPage &)> &attach)
{
    if (pageDied) {
        // Cleared before the renewal, so a call back into here from attach() does not renew the
        // page again. The listeners are cut from the old page while markdownPage() still gives it.
        pageDied = false;
        for (const QObject *listener : listeners)
            view.markdownPage()->disconnect(listener);
        attach(view.renewPage());
    }
    return *view.markdownPage();
}

Message parseMessage(const QString &handlerName, const QJsonValue &body)
{
    // A body that is not an object becomes an empty one, and the handler's name then serves as
    // action. Without a "payload" object the body itself is the payload: handler "linkTap" with
    // {href: "x"} gives action "linkTap" and {href: "x"}.
    const QJsonObject object = body.toObject();
    const QJsonValue action = object.value(QStringLiteral("action"));
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    return {action.isString() ? action.toString() : handlerName, payload.isObject() ? payload.toObject() : object};
}

std::optional<QString> stringValue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool booleanValue(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

MarkdownRenderError errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason)
{
    // A value that is not a string is passed over: {error: 5, message: "m"} gives "m".
    QString message
        = stringValue(payload, QStringLiteral("error"))
              .value_or(
                  stringValue(payload, QStringLiteral("message")).value_or(MarkdownRenderError::pageFailureMessage()));
    return MarkdownRenderError(reason, std::move(message), std::nullopt);
}

double numberValue(const QJsonValue &value) { return value.isDouble() ? value.toDouble() : 0; }

std::optional<MarkdownRenderAction> answerLinkTap(const MarkdownInteractionOptions &interaction,
                                                  const QJsonObject &payload,
                                                  const std::function<bool(const QUrl &)> &opener)
{
    if (interaction.links != MarkdownInteractionPolicy::automatic)
        return MarkdownInteractionRules::linkTap(interaction, payload);
    // The rules decide as if the host handled links; the opening itself goes
    // through the opener, which a host (or a test) may replace.
    MarkdownInteractionOptions reporting = interaction;
    // Under this policy the rules open nothing themselves, so the link is opened once, by the
    // opener below.
    reporting.links = MarkdownInteractionPolicy::handledByHost;
    auto decided = MarkdownInteractionRules::linkTap(reporting, payload);
    if (!decided)
        return std::nullopt;
    if (const auto *tapped = decided->as<MarkdownRenderAction::LinkTapped>()) {
        const QUrl url = tapped->url;
        // The scheme is in the host's set by now, but accepts() also holds it to http, https and
        // mailto. If the host allows ftp, the opener is not called and the link is reported as
        // blocked, as it is when the opener returns false.
        if (MarkdownLinkOpener::accepts(url) && opener && opener(url))
            return MarkdownRenderAction::didOpenLink(url);
        const QString href = payload.value(QStringLiteral("href")).toString();
        return MarkdownRenderAction::linkBlocked(href, MarkdownInteractionRules::writtenScheme(href));
    }
    return decided;
}

std::optional<MarkdownRenderError> loadFailure(const QWebEngineLoadingInfo &info)
{
    // A failed load that carries no error domain is not reported as a failure.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
        return std::nullopt;
    // valueToKey() gives null for a value the enum does not name, hence the fallback text.
    const char *domain = QMetaEnum::fromType<QWebEngineLoadingInfo::ErrorDomain>().valueToKey(info.errorDomain());
    const MarkdownPlatformError failure(QStringLiteral("QtWebEngine.")
                                            + QString::fromLatin1(domain ? domain : "UnknownErrorDomain"),
                                        info.errorCode(), info.errorString());
    return makeRenderError(failure, MarkdownRenderError::Reason::webViewLoadFailed);
}

} // namespace Scrivlet::MarkdownPageBridging
