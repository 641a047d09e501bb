#include "UrlSchemes.h"

#include <Scrivlet/core/MarkdownRenderKit.h>

#include <QWebEngineUrlScheme>

namespace PellarX {

QByteArray callbackScheme() { return QByteArrayLiteral("com.tolvane.pellar"); }

void registerUrlSchemes()
{
    Scrivlet::MarkdownRenderKit::registerUrlSchemes();
    if (!QWebEngineUrlScheme::schemeByName(callbackScheme()).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(callbackScheme());
    // "com.tolvane.pellar://sign-in?code=...": a host, so that the engine
    // parses the address like a web one. No flags: the scheme is never a
    // page's origin, only where a sign-in page sends the browser at its end.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace PellarX
