/*
 * Builds the scripts injected into the render page: source() reads a bundled file and writes the
 * parameters over its marker, and make() wraps such text in a QWebEngineScript. Neither keeps
 * state, and a failed read or a missing marker ends in a logged error and an empty string.
 */
#include "MarkdownHostScript.h"

#include <Scrivlet/core/MarkdownJSON.h>

#include <QFile>
#include <QLoggingCategory>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcHostScript, "scrivlet.hostscript")

// Where each script file takes its parameters: valid script as it stands,
// with no parameters.
const QString parametersMarker = QStringLiteral("/* host parameters */ {}");

} // namespace

QString MarkdownHostScript::source(const QString &fileName, const QJsonValue &parameters)
{
    QFile file(QStringLiteral(":/scrivlet/host/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcHostScript) << "the host script" << fileName << "is missing from the library's resources";
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // The last occurrence counts, so the same text earlier in the file is left alone.
    const qsizetype at = text.lastIndexOf(parametersMarker);
    if (at < 0) {
        qCCritical(lcHostScript) << "the host script" << fileName << "takes no parameters";
        return {};
    }
    // When no literal comes back, {} is written, so the function still gets an object.
    return text.replace(at, parametersMarker.size(), MarkdownJSON::literal(parameters).value_or(QStringLiteral("{}")));
}

QWebEngineScript MarkdownHostScript::make(const QString &name, const QString &source,
                                          QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace Scrivlet
