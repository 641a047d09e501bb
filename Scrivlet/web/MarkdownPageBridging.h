#pragma once

#include "MarkdownInteractionOptions.h"
#include <Scrivlet/core/MarkdownRenderAction.h>
#include <Scrivlet/core/MarkdownRenderError.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

class QObject;
class QUrl;
class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace Scrivlet {
class MarkdownRenderPackages;
class MarkdownWebPage;
class MarkdownWebView;
} // namespace Scrivlet

// What the document and chat controllers share of talking to their page:
// how a call is guarded, how its failure comes back, how a message of the
// page is read, and the host's answer to a link tap.
namespace Scrivlet::MarkdownPageBridging {

struct Message final {
    QString action;
    QJsonObject payload;
};

// The expression wrapped so that a throw in the page comes back as the
// evaluation's result; the engine itself gives no word of it.
QString guardedScript(const QString &expression);
// The render failure a guarded evaluation answered with, if it threw.
std::optional<MarkdownRenderError> guardedFailure(const QVariant &result);
// Runs the expression guarded in page and hands what it threw to onFailure,
// unless receiver is gone or isCurrent() no longer holds when the answer
// comes: an answer meant for an earlier page is dropped.
void evaluateGuarded(QWebEnginePage &page, const QString &expression, QObject *receiver,
                     std::function<bool()> isCurrent, std::function<void(const MarkdownRenderError &)> onFailure);
// Asks page for its content height with expression. The engine answers
// every pending evaluation, with nothing, when a page is deleted: at
// teardown, and when a page whose process died is replaced in the middle of
// a load. So the answer, a finite number or else 0, is passed on to done
// from the event loop, while receiver still exists.
void askContentHeight(QWebEnginePage &page, const QString &expression, QObject *receiver,
                      std::function<void(double height)> done);

// Why the render page cannot be produced from packages, or nothing when it
// can. The page is served on our scheme, where a package that cannot be
// produced would only be a failed load; asking first gives the host the
// reason.
std::optional<MarkdownRenderError> renderPageFailure(const MarkdownRenderPackages &packages);
// The view's page, first replaced by a fresh one when pageDied (which is
// then cleared): a page whose render process died is never navigated again
// (see MarkdownWebView::renewPage()). The listeners are cut from the dead
// page and attach is handed the new one.
MarkdownWebPage &livePage(MarkdownWebView &view, bool &pageDied, std::initializer_list<const QObject *> listeners,
                          const std::function<void(MarkdownWebPage &)> &attach);

// The action is the body's "action" when it is a string, else the
// handler's name; the payload is the body's "payload" when it is an object,
// else the body itself when that is an object, else empty.
Message parseMessage(const QString &handlerName, const QJsonValue &body);
// "error", else "message", else the page's default failure text.
MarkdownRenderError errorFromPayload(const QJsonObject &payload, MarkdownRenderError::Reason reason);
// A number as it is; anything else (missing, text, a Boolean) is 0.
double numberValue(const QJsonValue &value);
std::optional<QString> stringValue(const QJsonObject &object, const QString &key);
// The Boolean at key, else fallback.
bool booleanValue(const QJsonObject &object, const QString &key, bool fallback);

// The action to report for a "linkTap" payload. Under the automatic policy
// an allowed web or mail link is handed to opener and reported as opened
// only when that succeeded; whatever schemes a host allowed, an opener is
// only ever handed web and mail links, and one it could not open is
// reported as blocked.
std::optional<MarkdownRenderAction> answerLinkTap(const MarkdownInteractionOptions &interaction,
                                                  const QJsonObject &payload,
                                                  const std::function<bool(const QUrl &)> &opener);

// The failure to report for a page load that failed, or nothing: a stopped
// load (replaced by the next, or refused) is none, nor is one that failed
// without an error, which is how the engine ends a load whose render
// process died (reported and recovered from on its own).
std::optional<MarkdownRenderError> loadFailure(const QWebEngineLoadingInfo &info);

} // namespace Scrivlet::MarkdownPageBridging
