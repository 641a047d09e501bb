#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class QProcess;

namespace PellarTest {

// One request as the sample service received it.
struct LoggedRequest {
    qint64 seq = 0;
    QString requestId;
    QString method;
    // Path and query exactly as sent ("%2B" stays "%2B").
    QString target;
    // Names lower-cased; values as sent.
    QMap<QString, QString> headers;
    QByteArray body;
};

// The sample service (tools/sample-service) running on a free loopback port
// for the life of this object. Its calls block and throw std::runtime_error
// with the service's answer when a control request fails; they are meant for
// tests only.
class SampleService final {
public:
    // Started with --test-mode; extraArguments are appended (e.g. "--log").
    explicit SampleService(const QStringList &extraArguments = {});
    ~SampleService();

    SampleService(const SampleService &) = delete;
    SampleService &operator=(const SampleService &) = delete;

    // "http://127.0.0.1:PORT", no path.
    QUrl baseUrl() const;
    quint16 port() const { return port_; }

    // Everything received since the start or the last clear, oldest first.
    std::vector<LoggedRequest> requests() const;
    void clearLog();

    // A fault switch, e.g. {"path": "/v1/apps/pellar/x", "kind": "status",
    // "status": 429, "times": 1}; see tools/sample-service/README.md.
    void setFault(const QJsonObject &fault);
    void setFault(const QByteArray &faultJson);
    void clearFaults();

    void addToken(const QString &token, const QString &userId);
    // Forgets log, faults, tokens and in-memory state; releases stalls.
    void reset();

    // Ends the service (SIGTERM, then SIGKILL after a wait). Returns its exit
    // code, or -1 when it had to be killed or had already died.
    int stop();

private:
    QByteArray control(const QByteArray &method, const QByteArray &path, const QByteArray &body = {}) const;

    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};

} // namespace PellarTest
