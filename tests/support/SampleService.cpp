#include "SampleService.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PellarTest {

namespace {

constexpr int startTimeoutMs = 10'000;
constexpr int controlTimeoutSeconds = 10;

QString servicePath()
{
#ifdef PELLAR_SAMPLE_SERVICE_PATH
    return QStringLiteral(PELLAR_SAMPLE_SERVICE_PATH);
#else
    return qEnvironmentVariable("PELLAR_SAMPLE_SERVICE");
#endif
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error((QStringLiteral("sample service: ") + message).toStdString());
}

// A plain socket rather than QNetworkAccessManager: control calls then work
// without an event loop and never re-enter the code under test.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        fail(QStringLiteral("cannot open a socket"));
    timeval timeout{controlTimeoutSeconds, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(sock);
        fail(QStringLiteral("cannot connect to 127.0.0.1:%1").arg(port));
    }
    for (qsizetype sent = 0; sent < request.size();) {
        const auto n = ::send(sock, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(sock);
            fail(QStringLiteral("cannot send a control request"));
        }
        sent += n;
    }
    QByteArray reply;
    char buffer[16 * 1024];
    for (;;) {
        const auto n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(sock);
            fail(QStringLiteral("no answer to a control request within %1 s").arg(controlTimeoutSeconds));
        }
        if (n == 0)
            break;
        reply.append(buffer, n);
    }
    ::close(sock);
    return reply;
}

} // namespace

SampleService::SampleService(const QStringList &extraArguments)
    : process_(std::make_unique<QProcess>())
{
    const auto program = servicePath();
    if (program.isEmpty())
        fail(QStringLiteral("no binary: build with PELLAR_SAMPLE_SERVICE_PATH or set PELLAR_SAMPLE_SERVICE"));
    process_->setProgram(program);
    process_->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-mode"),
                                       QStringLiteral("--exit-on-stdin-eof")}
                           + extraArguments);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start();
    if (!process_->waitForStarted(startTimeoutMs))
        fail(QStringLiteral("cannot start %1: %2").arg(program, process_->errorString()));

    static const QByteArray ready = "listening on http://127.0.0.1:";
    const QDeadlineTimer deadline(startTimeoutMs);
    QByteArray output;
    while (!output.contains('\n')) {
        if (process_->state() != QProcess::Running)
            fail(QStringLiteral("%1 exited before it was ready (output: %2)").arg(program, QString::fromUtf8(output)));
        if (deadline.hasExpired())
            fail(QStringLiteral("%1 did not print \"listening on\" within %2 ms").arg(program).arg(startTimeoutMs));
        process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += process_->readAllStandardOutput();
    }
    const auto line = output.left(output.indexOf('\n')).trimmed();
    bool ok = false;
    const auto port = line.startsWith(ready) ? line.mid(ready.size()).toUShort(&ok) : 0;
    if (!ok || port == 0)
        fail(QStringLiteral("unexpected first line \"%1\"").arg(QString::fromUtf8(line)));
    port_ = port;
}

SampleService::~SampleService() { stop(); }

QUrl SampleService::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

int SampleService::stop()
{
    if (process_->state() == QProcess::NotRunning)
        return -1;
    process_->terminate();
    if (!process_->waitForFinished(5'000)) {
        process_->kill();
        process_->waitForFinished(2'000);
        return -1;
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

QByteArray SampleService::control(const QByteArray &method, const QByteArray &path, const QByteArray &body) const
{
    const QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
        + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const auto reply = exchange(port_, request);
    const auto headEnd = reply.indexOf("\r\n\r\n");
    const auto statusLine = reply.left(reply.indexOf("\r\n"));
    const int status = statusLine.mid(9, 3).toInt();
    const auto replyBody = headEnd < 0 ? QByteArray() : reply.mid(headEnd + 4);
    if (status < 200 || status > 299)
        fail(QStringLiteral("%1 %2 answered %3: %4")
                 .arg(QString::fromLatin1(method), QString::fromLatin1(path), QString::fromLatin1(statusLine),
                      QString::fromUtf8(replyBody)));
    return replyBody;
}

std::vector<LoggedRequest> SampleService::requests() const
{
    const auto document = QJsonDocument::fromJson(control("GET", "/__control/log"));
    std::vector<LoggedRequest> requests;
    for (const auto &value : document.array()) {
        const auto entry = value.toObject();
        LoggedRequest request;
        request.seq = entry.value(QLatin1String("seq")).toInteger();
        request.requestId = entry.value(QLatin1String("request_id")).toString();
        request.method = entry.value(QLatin1String("method")).toString();
        request.target = entry.value(QLatin1String("target")).toString();
        const auto headers = entry.value(QLatin1String("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.headers.insert(it.key(), it.value().toString());
        request.body = entry.contains(QLatin1String("body_base64"))
            ? QByteArray::fromBase64(entry.value(QLatin1String("body_base64")).toString().toLatin1())
            : entry.value(QLatin1String("body")).toString().toUtf8();
        requests.push_back(std::move(request));
    }
    return requests;
}

void SampleService::clearLog() { control("POST", "/__control/log/clear"); }

void SampleService::setFault(const QJsonObject &fault)
{
    setFault(QJsonDocument(fault).toJson(QJsonDocument::Compact));
}

void SampleService::setFault(const QByteArray &faultJson) { control("POST", "/__control/fault", faultJson); }

void SampleService::clearFaults() { control("POST", "/__control/fault/clear"); }

void SampleService::addToken(const QString &token, const QString &userId)
{
    const QJsonObject body{{QLatin1String("token"), token}, {QLatin1String("user_id"), userId}};
    control("POST", "/__control/token", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void SampleService::reset() { control("POST", "/__control/reset"); }

} // namespace PellarTest
