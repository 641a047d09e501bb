#include "APIError.h"

#include "Decode.h"

#include <nlohmann/json.hpp>

namespace PellarKit {

namespace {

QString statusCode(std::int64_t status) { return QStringLiteral("HTTP_") + QString::number(status); }

std::optional<QString> optionalString(const nlohmann::json &object, const char *key, bool &wrongType)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string()) {
        wrongType = true;
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

APIError::APIError(std::int64_t status, QString code, QString message, JSONValue::Object details)
    : m_status(status)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_what(QStringLiteral("%1 (%2)").arg(m_code).arg(m_status).toStdString())
{
}

APIError APIError::offline() { return APIError(0, QStringLiteral("NETWORK")); }

APIError APIError::timedOut() { return APIError(0, QStringLiteral("TIMED_OUT")); }

APIError APIError::fromReply(std::int64_t status, const QByteArray &body)
{
    // A body that is not JSON, or nests too deeply to read, says nothing.
    const auto parsed = Decode::tryParse(body);
    if (!parsed || !parsed->is_object())
        return APIError(status, statusCode(status));
    const nlohmann::json &json = *parsed;

    // First reading: {"error": {"code": string, "message"?: string, "details"?: object}}.
    if (auto error = json.find("error"); error != json.end() && error->is_object()) {
        bool wrongType = false;
        auto code = error->find("code");
        const auto message = optionalString(*error, "message", wrongType);
        auto details = error->find("details");
        const bool detailsFit = details == error->end() || details->is_null() || details->is_object();
        if (code != error->end() && code->is_string() && !wrongType && detailsFit) {
            JSONValue::Object detailMap;
            if (details != error->end() && details->is_object())
                detailMap = *JSONValue::fromJson(*details).objectItems();
            return APIError(status, QString::fromStdString(code->get<std::string>()), message.value_or(QString()),
                            std::move(detailMap));
        }
    }

    // Second reading: a bare object whose "code" and "message" are both optional.
    bool wrongType = false;
    const auto code = optionalString(json, "code", wrongType);
    const auto message = optionalString(json, "message", wrongType);
    if (!wrongType)
        return APIError(status, code.value_or(statusCode(status)), message.value_or(QString()));

    return APIError(status, statusCode(status));
}

bool APIError::isConflict() const { return m_code == QLatin1String("NOTES_REVISION_CONFLICT"); }

bool APIError::isGone() const { return m_code == QLatin1String("NOTES_NOT_FOUND"); }

bool APIError::isGone(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError.isGone();
    } catch (...) {
        return false;
    }
}

bool APIError::isRateLimited() const { return m_status == 429 || m_code == QLatin1String("AUTH_RATE_LIMITED"); }

std::optional<std::int64_t> APIError::retryAfter() const
{
    auto it = m_details.find(QStringLiteral("retry_after_seconds"));
    if (it == m_details.end())
        return std::nullopt;
    const auto kind = it->second.kind();
    if (kind != JSONValue::Kind::Int && kind != JSONValue::Kind::Double)
        return std::nullopt;
    return it->second.intValue();
}

std::optional<QString> APIError::firstIssueCode() const
{
    auto it = m_details.find(QStringLiteral("issues"));
    if (it == m_details.end())
        return std::nullopt;
    const auto *issues = it->second.arrayItems();
    if (!issues || issues->empty())
        return std::nullopt;
    return issues->front()[QStringLiteral("code")].stringValue();
}

APIError APIError::withDetail(const QString &key, JSONValue value) const
{
    auto details = m_details;
    details[key] = std::move(value);
    return APIError(m_status, m_code, m_message, std::move(details));
}

bool APIError::operator==(const APIError &other) const
{
    return m_status == other.m_status && m_code == other.m_code && m_message == other.m_message
        && m_details == other.m_details;
}

} // namespace PellarKit
