#include "MarkdownPageBridging.h"

#include "MarkdownInteractionRules.h"
#include "MarkdownLinkOpener.h"
#include <Scrivlet/core/MarkdownPlatformError.h>

#include <QMetaEnum>
#include <QUrl>
#include <QVariantMap>
#include <QWebEngineLoadingInfo>

namespace Scrivlet::MarkdownPageBridging {

namespace {

// The domain of a script evaluation that threw in the page.
const QString scriptErrorDomain = QStringLiteral("Scrivlet.JavaScript");

} // namespace

QString guardedScript(const QString &expression)
{
    return QStringLiteral("(function () { try { ") + expression
        + QStringLiteral("; return null; } catch (error) { return { exception: String(error && "
                         "error.message || error) }; } })()");
}

std::optional<MarkdownRenderError> guardedFailure(const QVariant &result)
{
    const QVariantMap answer = result.toMap();
    if (!answer.contains(QStringLiteral("exception")))
        return std::nullopt;
    const MarkdownPlatformError failure(scriptErrorDomain, 4,
                                        QStringLiteral("A JavaScript exception occurred: ")
                                            + answer.value(QStringLiteral("exception")).toString());
    return makeRenderError(failure, MarkdownRenderError::Reason::renderFailed);
}

Message parseMessage(const QString &handlerName, const QJsonValue &body)
{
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

MarkdownRenderError errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason)
{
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
    reporting.links = MarkdownInteractionPolicy::handledByHost;
    auto decided = MarkdownInteractionRules::linkTap(reporting, payload);
    if (!decided)
        return std::nullopt;
    if (const auto *tapped = decided->as<MarkdownRenderAction::LinkTapped>()) {
        const QUrl url = tapped->url;
        if (MarkdownLinkOpener::accepts(url) && opener && opener(url))
            return MarkdownRenderAction::didOpenLink(url);
        const QString href = payload.value(QStringLiteral("href")).toString();
        return MarkdownRenderAction::linkBlocked(href, MarkdownInteractionRules::writtenScheme(href));
    }
    return decided;
}

std::optional<MarkdownRenderError> loadFailure(const QWebEngineLoadingInfo &info)
{
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
        return std::nullopt;
    const char *domain = QMetaEnum::fromType<QWebEngineLoadingInfo::ErrorDomain>().valueToKey(info.errorDomain());
    const MarkdownPlatformError failure(QStringLiteral("QtWebEngine.")
                                            + QString::fromLatin1(domain ? domain : "UnknownErrorDomain"),
                                        info.errorCode(), info.errorString());
    return makeRenderError(failure, MarkdownRenderError::Reason::webViewLoadFailed);
}

} // namespace Scrivlet::MarkdownPageBridging
