#include "JSONValue.h"

#include "Decode.h"
#include "DecodingError.h"
#include "EncodingError.h"

#include <QHash>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace PellarKit {

namespace {

const JSONValue &nullValue()
{
    static const JSONValue value;
    return value;
}

std::size_t mix(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

QString canonical(const QString &text)
{
    // Below U+0300 nothing composes, so most texts need no work.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

} // namespace

JSONValue JSONValue::fromDouble(double value)
{
    JSONValue result;
    result.m_value = value;
    return result;
}

JSONValue JSONValue::optional(const std::optional<QString> &value) { return value ? JSONValue(*value) : JSONValue(); }

JSONValue JSONValue::optional(const std::optional<std::int64_t> &value)
{
    return value ? JSONValue(*value) : JSONValue();
}

JSONValue JSONValue::strings(const std::vector<QString> &values)
{
    Array items;
    items.reserve(values.size());
    for (const auto &value : values)
        items.emplace_back(value);
    return JSONValue(std::move(items));
}

JSONValue JSONValue::fromJson(const nlohmann::json &json)
{
    switch (json.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return {};
    case nlohmann::json::value_t::boolean:
        return JSONValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return JSONValue(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(INT64_MAX))
            return JSONValue(static_cast<std::int64_t>(value));
        return fromDouble(static_cast<double>(value));
    }
    case nlohmann::json::value_t::number_float:
        return fromDouble(json.get<double>());
    case nlohmann::json::value_t::string:
        return JSONValue(QString::fromStdString(json.get_ref<const std::string &>()));
    case nlohmann::json::value_t::array: {
        Array items;
        items.reserve(json.size());
        for (const auto &element : json)
            items.push_back(fromJson(element));
        return JSONValue(std::move(items));
    }
    case nlohmann::json::value_t::object: {
        Object members;
        for (const auto &[key, element] : json.items())
            members.emplace(QString::fromStdString(key), fromJson(element));
        return JSONValue(std::move(members));
    }
    case nlohmann::json::value_t::binary:
        break;
    }
    throw DecodingError(QStringLiteral("unsupported JSON value"));
}

nlohmann::json JSONValue::toJson() const
{
    return std::visit(
        [](const auto &payload) -> nlohmann::json {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, QString>) {
                return payload.toStdString();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Array>>) {
                auto array = nlohmann::json::array();
                for (const auto &element : *payload)
                    array.push_back(element.toJson());
                return array;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Object>>) {
                auto object = nlohmann::json::object();
                for (const auto &[key, element] : *payload)
                    object[key.toStdString()] = element.toJson();
                return object;
            } else if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no such numbers; writing null in their place would
                // send something the caller never meant.
                if (!std::isfinite(payload))
                    throw EncodingError(QStringLiteral("a number that is not finite cannot be written as JSON"));
                return payload;
            } else {
                return payload;
            }
        },
        m_value);
}

JSONValue JSONValue::parse(const QByteArray &text) { return fromJson(Decode::parse(text)); }

QByteArray JSONValue::serialized() const
{
    return QByteArray::fromStdString(toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<std::int64_t> JSONValue::intValue() const
{
    if (const auto *value = std::get_if<std::int64_t>(&m_value))
        return *value;
    if (const auto *value = std::get_if<double>(&m_value)) {
        // Outside the 64-bit range a double has no integer meaning; answer
        // absent rather than invoke an undefined conversion.
        if (!std::isfinite(*value) || std::fabs(*value) >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*value));
    }
    return std::nullopt;
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const auto *value = std::get_if<QString>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::objectValue() const
{
    if (const auto *object = objectItems())
        return *object;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const
{
    if (const auto *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const auto *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

const JSONValue::Array *JSONValue::arrayItems() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const Array>>(&m_value))
        return value->get();
    return nullptr;
}

const JSONValue::Object *JSONValue::objectItems() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const Object>>(&m_value))
        return value->get();
    return nullptr;
}

const JSONValue &JSONValue::operator[](const QString &key) const
{
    if (const auto *object = objectItems()) {
        if (auto it = object->find(key); it != object->end())
            return it->second;
    }
    return nullValue();
}

bool JSONValue::operator==(const JSONValue &other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::String:
        return canonical(std::get<QString>(m_value)) == canonical(std::get<QString>(other.m_value));
    case Kind::Int:
        return std::get<std::int64_t>(m_value) == std::get<std::int64_t>(other.m_value);
    case Kind::Double:
        return std::get<double>(m_value) == std::get<double>(other.m_value);
    case Kind::Bool:
        return std::get<bool>(m_value) == std::get<bool>(other.m_value);
    case Kind::Array:
        return *arrayItems() == *other.arrayItems();
    case Kind::Object:
        return *objectItems() == *other.objectItems();
    case Kind::Null:
        return true;
    }
    return false;
}

std::size_t JSONValue::hash() const
{
    std::size_t seed = std::hash<int>{}(static_cast<int>(kind()));
    switch (kind()) {
    case Kind::String:
        return mix(seed, qHash(canonical(std::get<QString>(m_value))));
    case Kind::Int:
        return mix(seed, std::hash<std::int64_t>{}(std::get<std::int64_t>(m_value)));
    case Kind::Double: {
        const double value = std::get<double>(m_value);
        return mix(seed, std::hash<double>{}(value == 0.0 ? 0.0 : value));
    }
    case Kind::Bool:
        return mix(seed, std::hash<bool>{}(std::get<bool>(m_value)));
    case Kind::Array: {
        seed = mix(seed, arrayItems()->size());
        for (const auto &element : *arrayItems())
            seed = mix(seed, element.hash());
        return seed;
    }
    case Kind::Object: {
        // Entries combine by exclusive or, so the result ignores their order.
        std::size_t entries = 0;
        for (const auto &[key, element] : *objectItems())
            entries ^= mix(qHash(key), element.hash());
        return mix(seed, entries);
    }
    case Kind::Null:
        return seed;
    }
    return seed;
}

} // namespace PellarKit
