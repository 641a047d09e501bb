/*
 * Makes the host's fonts available to pages of a web engine profile in two halves that must agree:
 * a scheme handler that serves the files, and a script that registers the faces with each
 * document. Both are built from the same list, and a face's position in it links its address to
 * its file.
 */
#include "MarkdownFontInstallation.h"

#include "MarkdownFontSchemeHandler.h"
#include <Scrivlet/core/MarkdownRenderKit.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace Scrivlet {

QString MarkdownFontInstallation::scriptName() { return QStringLiteral("scrivlet-fonts"); }

void MarkdownFontInstallation::install(const QList<MarkdownFont> &fonts, QWebEngineProfile &profile)
{
    if (fonts.isEmpty())
        return;
    // The profile is the handler's parent and so deletes it; installing a handler does not by
    // itself pass ownership.
    profile.installUrlSchemeHandler(MarkdownRenderKit::fontScheme(), new MarkdownFontSchemeHandler(fonts, &profile));
    QWebEngineScript script;
    script.setName(scriptName());
    script.setSourceCode(MarkdownFontInstallation::script(fonts));
    // Runs at document creation, so the faces are registered before text is laid out with them.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    profile.scripts()->insert(script);
}

QString MarkdownFontInstallation::script(const QList<MarkdownFont> &fonts)
{
    QJsonArray faces;
    // The loop index becomes the number in the face's address, so skipping or reordering entries
    // here would make the handler serve the wrong file.
    for (qsizetype i = 0; i < fonts.size(); ++i)
        faces.append(fonts[i].fontFaceDescriptor(i));
    // QJsonObject keeps its keys sorted and writes slashes as they are.
    const QString json = QString::fromUtf8(QJsonDocument(faces).toJson(QJsonDocument::Compact));
    // The JSON is pasted in as a JavaScript array literal, so the page needs no parsing step. Each
    // face has its own try block, which lets the loop go on after a refused one. Adding a face
    // does not load it; only preload calls load() at once.
    return QStringLiteral(R"((function () {
  if (!document.fonts || typeof FontFace !== 'function') return;
  var faces = )")
        + json + QStringLiteral(R"(;
  for (var i = 0; i < faces.length; i++) {
    var face = faces[i];
    try {
      var descriptors = { weight: face.weight, style: face.style, display: 'block' };
      if (face.unicodeRange) descriptors.unicodeRange = face.unicodeRange;
      var added = new FontFace(face.family, face.src, descriptors);
      document.fonts.add(added);
      // A face that fails to load is left to the fallback, as when text asks for it.
      if (face.preload) added.load().catch(function () {});
    } catch (error) {}
  }
})();
)");
}

} // namespace Scrivlet
