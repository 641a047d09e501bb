#pragma once

#include "JSONValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace PellarKit {

// The one error of every service call: the service's own failure, an HTTP
// status without a failure body, or a client code ("NETWORK", "TIMED_OUT",
// "BAD_URL", "HTTP_<status>").
class APIError final : public std::exception {
public:
    APIError(std::int64_t status, QString code, QString message = {}, JSONValue::Object details = {});

    static APIError offline();
    static APIError timedOut();

    // Reads an error reply: the failure envelope first, then a bare
    // {"code", "message"} object, then the status alone. Never fails.
    static APIError fromReply(std::int64_t status, const QByteArray &body);

    std::int64_t status() const { return m_status; }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const JSONValue::Object &details() const { return m_details; }

    bool isConflict() const;
    bool isGone() const;
    // Whether error holds an APIError that says the thing is gone.
    static bool isGone(const std::exception_ptr &error);
    bool isRateLimited() const;
    std::optional<std::int64_t> retryAfter() const;
    std::optional<QString> firstIssueCode() const;

    APIError withDetail(const QString &key, JSONValue value) const;

    bool operator==(const APIError &other) const;

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::int64_t m_status;
    QString m_code;
    QString m_message;
    JSONValue::Object m_details;
    std::string m_what;
};

} // namespace PellarKit
