#include "CallbackSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

namespace PellarX {

CallbackSchemeHandler::CallbackSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void CallbackSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
    emit called(url);
}

} // namespace PellarX
