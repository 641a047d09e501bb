#include "WebEngineTestSupport.h"

#include "support/WaitFor.h"

#include <Scrivlet/packages/MarkdownPackageCipher.h>

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace ScrivletTest {

QByteArray testKey() { return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"); }

QByteArray otherKey()
{
    return QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f00112233445566778899aabbccddeeff");
}

void writePackage(const QString &folder, const QString &packageName, const QByteArray &content, const QByteArray &key)
{
    const auto package = Scrivlet::MarkdownPackageCipher::seal(content, key, packageName.toUtf8());
    ASSERT_TRUE(package.has_value());
    QFile file(QDir(folder).filePath(packageName + u".dat"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(*package), package->size());
}

QByteArray probePage()
{
    return R"(<!doctype html>
<html><head><meta charset="utf-8"><title>probe</title></head>
<body><p>Probe page</p>
<script>
window.probe = function (url) {
  return new Promise(function (resolve) {
    var request = new XMLHttpRequest();
    request.open('GET', url);
    request.responseType = 'arraybuffer';
    request.onload = function (event) {
      resolve({ status: request.status, type: request.getResponseHeader('Content-Type'),
                computable: event.lengthComputable, total: event.total, length: request.response.byteLength });
    };
    request.onerror = function () { resolve({ error: true }); };
    request.send();
  });
};
</script></body></html>
)";
}

Scrivlet::MarkdownRenderPackages makeTestPackages(const QTemporaryDir &folder, const QByteArray &diagramScript,
                                                  const QByteArray &workerScript)
{
    writePackage(folder.path(), Scrivlet::MarkdownRenderPackages::renderPackageName(), probePage());
    writePackage(folder.path(), Scrivlet::MarkdownRenderPackages::mermaidPackageName(), diagramScript);
    writePackage(folder.path(), Scrivlet::MarkdownRenderPackages::workerPackageName(), workerScript);
    return Scrivlet::MarkdownRenderPackages({folder.path()}, testKey());
}

bool waitForLoad(QWebEnginePage &page, int timeoutMs)
{
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    if (!finished.wait(timeoutMs))
        return false;
    return finished.constLast().constFirst().toBool();
}

int loadAndGetErrorCode(QWebEnginePage &page, const QUrl &url)
{
    std::optional<int> code;
    const auto connection
        = QObject::connect(&page, &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo &info) {
              if (info.url() != url)
                  return;
              if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                  code = 0;
              else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                       || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
                  code = info.errorCode();
          });
    page.load(url);
    ScrivletTest::waitFor([&] { return code.has_value(); });
    QObject::disconnect(connection);
    return code.value_or(1);
}

QVariant evaluate(QWebEnginePage &page, const QString &script)
{
    // The answer has a home of its own: one that comes after the wait gave
    // up writes nowhere it should not.
    struct Answer {
        std::optional<QVariant> value;
        QPointer<QEventLoop> loop;
    };
    QEventLoop loop;
    auto answer = std::make_shared<Answer>();
    answer->loop = &loop;
    page.runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!answer->value)
        loop.exec();
    return answer->value.value_or(QVariant());
}

bool waitForFrames(QWebEnginePage &page)
{
    return awaitObject(page,
                       u"new Promise(function (resolve) { requestAnimationFrame(function () { "
                       u"requestAnimationFrame(function () { resolve({ drawn: true }); }); }); })"_s)
        .value(u"drawn"_s)
        .toBool();
}

QJsonObject awaitObject(QWebEnginePage &page, const QString &promiseExpression)
{
    evaluate(page, uR"(window.__testResult = undefined;
Promise.resolve().then(function () { return %1; }).then(
  function (value) { window.__testResult = JSON.stringify(value); },
  function (error) { window.__testResult = JSON.stringify({ thrown: String(error) }); });
true;)"_s.arg(promiseExpression));
    QVariant result;
    if (ScrivletTest::waitFor([&] {
            result = evaluate(page, u"window.__testResult"_s);
            return result.typeId() == QMetaType::QString;
        }))
        return QJsonDocument::fromJson(result.toString().toUtf8()).object();
    ADD_FAILURE() << "the promise did not settle: " << promiseExpression.toStdString();
    return {};
}

QString copyTestFont(const QTemporaryDir &folder, const QString &fileName)
{
    QDirIterator found(u"/usr/share/fonts"_s, {u"DejaVuSans.ttf"_s}, QDir::Files, QDirIterator::Subdirectories);
    if (!found.hasNext()) {
        ADD_FAILURE() << "DejaVuSans.ttf not found under /usr/share/fonts (Debian package fonts-dejavu-core)";
        return {};
    }
    const QString target = QDir(folder.path()).filePath(fileName);
    QFile::remove(target);
    if (!QFile::copy(found.next(), target))
        ADD_FAILURE() << "cannot copy the test font";
    return target;
}

QJsonArray recordedCalls(QWebEnginePage &page)
{
    return QJsonDocument::fromJson(evaluate(page, u"JSON.stringify(window.calls)"_s).toString().toUtf8()).array();
}

void postSyncMark(QWebEnginePage &page, int mark)
{
    evaluate(page, uR"(window.webkit.messageHandlers.iOSHandler.postMessage(
  { version: '1.0.0', action: 'scrivletTestSync', payload: { mark: %1 } }); true)"_s.arg(mark));
}

bool isSyncMark(const Scrivlet::MarkdownRenderAction *action, int mark)
{
    const auto *custom = action ? action->as<Scrivlet::MarkdownRenderAction::Custom>() : nullptr;
    return custom && custom->name == u"scrivletTestSync" && custom->payload.value(u"mark"_s).toInt() == mark;
}

bool killRenderProcess(QWebEnginePage &page)
{
    const qint64 pid = page.renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace ScrivletTest
