/*
 * Fails each request handed to it with RequestDenied, so nothing loads from the scheme it serves.
 */
#include "CallbackSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

namespace PellarX {

CallbackSchemeHandler::CallbackSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void CallbackSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

} // namespace PellarX
