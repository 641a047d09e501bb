#include "MarkdownRenderKit.h"

#include <scrivlet/MarkdownMessages.inc>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineUrlScheme>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcKit, "scrivlet.kit")

void registerScheme(const QByteArray &name)
{
    if (!QWebEngineUrlScheme::schemeByName(name).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(name);
    // A host part ("render", "font") makes the scheme a standard one, so that
    // the page has a real origin and relative addresses resolve.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not secure: the page may show http images, which a secure origin would
    // treat as mixed content. CORS is on because fonts are fetched in CORS
    // mode from the page's origin, which differs from the font scheme's; the
    // engine then answers those requests as allowed from any origin.
    scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace

QString MarkdownRenderKit::version() { return QStringLiteral("0.0.27"); }

QString MarkdownRenderKit::bridgeVersion() { return QStringLiteral(SCRIVLET_MESSAGE_VERSION); }

QByteArray MarkdownRenderKit::resourceScheme() { return QByteArrayLiteral("kyv-resource"); }

QByteArray MarkdownRenderKit::fontScheme() { return QByteArrayLiteral("kyv-font"); }

QUrl MarkdownRenderKit::renderPageUrl() { return QUrl(QStringLiteral("kyv-resource://render/page.html")); }

QUrl MarkdownRenderKit::diagramScriptUrl() { return QUrl(QStringLiteral("kyv-resource://render/mermaid.min.js")); }

QUrl MarkdownRenderKit::workerScriptUrl() { return QUrl(QStringLiteral("kyv-resource://render/render-worker.js")); }

void MarkdownRenderKit::registerUrlSchemes()
{
    if (QCoreApplication::instance())
        qCWarning(lcKit)
            << "URL schemes registered after the application object exists; the web engine may ignore them";
    registerScheme(resourceScheme());
    registerScheme(fontScheme());
}

} // namespace Scrivlet
