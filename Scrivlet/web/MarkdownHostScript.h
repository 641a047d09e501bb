#pragma once

#include <QJsonValue>
#include <QString>
#include <QWebEngineScript>

namespace Scrivlet {

// The scripts the host puts into the render page, kept as files of the
// page's source tree (page/src/host/) so that the page's own tests run the
// very text the host injects, and bundled as resources. Each is one
// function called with a parameters object, which the host writes in.
struct MarkdownHostScript final {
    // The script file's text with the parameters written in; empty when the
    // resource is missing.
    static QString source(const QString &fileName, const QJsonValue &parameters);
    // For the main world of the main frame only.
    static QWebEngineScript make(const QString &name, const QString &source, QWebEngineScript::InjectionPoint point);
};

} // namespace Scrivlet
