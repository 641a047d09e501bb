/*
 * Answers the engine's requests for packaged files. requestStarted() leaves the decision to
 * answer(), which finds the file by host and last path component, fetches its content from the
 * packages and checks it. Whatever the cause, an empty result becomes the same not-found failure,
 * and when the name was the render page's, a signal follows.
 */
#include "MarkdownResourceSchemeHandler.h"

#include <Scrivlet/core/MarkdownRenderKit.h>

#include <QHash>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <exception>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcResources, "scrivlet.resources")

struct ServedFile {
    QString packageName;
    QByteArray contentType;
    // Has two effects in answer(): such a file is served only while diagrams are on, and it skips
    // the UTF-8 check.
    bool isDiagramScript;
};

// Keyed by the last path component of the request.
const QHash<QString, ServedFile> &servedFiles()
{
    // Built on the first call and kept, so the iterators answer() takes from separate calls belong
    // to the same table.
    static const QHash<QString, ServedFile> files{
        {MarkdownSchemeReply::lastPathComponent(MarkdownRenderKit::renderPageUrl()),
         {MarkdownRenderPackages::renderPackageName(), QByteArrayLiteral("text/html; charset=utf-8"), false}},
        {MarkdownSchemeReply::lastPathComponent(MarkdownRenderKit::diagramScriptUrl()),
         {MarkdownRenderPackages::mermaidPackageName(), QByteArrayLiteral("text/javascript; charset=utf-8"), true}},
        {MarkdownSchemeReply::lastPathComponent(MarkdownRenderKit::workerScriptUrl()),
         {MarkdownRenderPackages::workerPackageName(), QByteArrayLiteral("text/javascript; charset=utf-8"), false}},
    };
    return files;
}

bool isUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back, waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() only returns a lazy proxy. Turning it into a QString does the decoding, and without
    // that hasError() would have nothing to tell.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

MarkdownResourceSchemeHandler::MarkdownResourceSchemeHandler(MarkdownRenderPackages packages, bool servesDiagrams,
                                                             QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_packages(std::move(packages))
    , m_servesDiagrams(servesDiagrams)
{
}

std::optional<MarkdownSchemeReply> MarkdownResourceSchemeHandler::answer(const QUrl &url) const
{
    if (!url.isValid() || url.host() != MarkdownRenderKit::renderPageUrl().host())
        return std::nullopt;
    const auto file = servedFiles().constFind(MarkdownSchemeReply::lastPathComponent(url));
    if (file == servedFiles().cend() || (file->isDiagramScript && !m_servesDiagrams))
        return std::nullopt;
    QByteArray content;
    // A package that cannot be produced throws. It is caught here so that the exception does not
    // pass through requestStarted() into the engine.
    try {
        content = m_packages.content(file->packageName);
    } catch (const std::exception &error) {
        qCWarning(lcResources) << "cannot serve" << file->packageName << ":" << error.what();
        return std::nullopt;
    }
    // The page and the worker are served as UTF-8; a package that is not
    // would be run mangled rather than refused.
    if (!file->isDiagramScript && !isUtf8(content)) {
        qCWarning(lcResources) << "cannot serve" << file->packageName << ": not UTF-8";
        return std::nullopt;
    }
    return MarkdownSchemeReply(file->contentType, std::move(content));
}

void MarkdownResourceSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (const auto reply = answer(url)) {
        reply->sendTo(job);
        return;
    }
    // The job has its answer before the signal goes out, so a listener finds the request already
    // settled.
    MarkdownSchemeReply::sendNotFound(job);
    if (url.host() == MarkdownRenderKit::renderPageUrl().host()
        && MarkdownSchemeReply::lastPathComponent(url)
            == MarkdownSchemeReply::lastPathComponent(MarkdownRenderKit::renderPageUrl()))
        emit renderPageRefused();
}

} // namespace Scrivlet
