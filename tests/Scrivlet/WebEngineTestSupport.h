#pragma once

#include <Scrivlet/core/MarkdownRenderAction.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

class QTemporaryDir;
class QWebEnginePage;

// What the web engine tests share: packages made with a key of the tests'
// own in a temporary folder, a test page, and ways to wait for the engine.
// The waits end on what they wait for; their limits only stop a test that
// would otherwise hang.
namespace ScrivletTest {

QByteArray testKey();
QByteArray otherKey();

// Writes NAME.dat, enciphered with key, into folder.
void writePackage(const QString &folder, const QString &packageName, const QByteArray &content,
                  const QByteArray &key = testKey());

// A page without a content security policy that offers
// window.probe(url): a promise of what an XMLHttpRequest for url got
// ("status", "type", "computable", "total", "length", or "error": true).
QByteArray probePage();

// The test page as render page, diagramScript as the diagram script and
// workerScript as the parsing worker, enciphered with the test key, in
// folder; packages that look there.
Scrivlet::MarkdownRenderPackages makeTestPackages(const QTemporaryDir &folder,
                                                  const QByteArray &diagramScript = "window.diagramLoaded = true;",
                                                  const QByteArray &workerScript = "self.onmessage = null;");

// Waits for the page's next load to finish; its success.
bool waitForLoad(QWebEnginePage &page, int timeoutMs = 30000);
// Loads url and waits for the end of that load (not of an earlier,
// cancelled one); the engine's error code, 0 when it succeeded.
int loadAndGetErrorCode(QWebEnginePage &page, const QUrl &url);
QVariant evaluate(QWebEnginePage &page, const QString &script);
// Waits until the page has drawn two frames, so that input reaches it.
bool waitForFrames(QWebEnginePage &page);
// The JSON value a promise-valued expression resolves to; a rejection gives
// an object with "thrown".
QJsonObject awaitObject(QWebEnginePage &page, const QString &promiseExpression);
// The calls the test page recorded in window.calls.
QJsonArray recordedCalls(QWebEnginePage &page);
// Has the page post a "scrivletTestSync" message carrying mark, behind
// whatever the page has sent so far.
void postSyncMark(QWebEnginePage &page, int mark);
// Whether action is the page's "scrivletTestSync" message carrying mark.
bool isSyncMark(const Scrivlet::MarkdownRenderAction *action, int mark);
// Kills the page's render process; whether there was one to kill.
bool killRenderProcess(QWebEnginePage &page);

// A Debian font file (DejaVu Sans, from fonts-dejavu-core) copied into folder
// under fileName; its path.
QString copyTestFont(const QTemporaryDir &folder, const QString &fileName);

} // namespace ScrivletTest
