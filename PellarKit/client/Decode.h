#pragma once

#include "DecodingError.h"
#include "JSONValue.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Typed reading of wire JSON. Records name each wire key; a required key that
// is missing, null or of another type fails the whole decode with
// DecodingError, an optional one accepts a missing key or null as absent.
namespace PellarKit::Decode {

template <typename T>
struct Reader;

template <typename T>
concept HasFromJson = requires(const nlohmann::json &json)
{
    {
        T::fromJson(json)
        } -> std::convertible_to<T>;
};

template <typename T>
T value(const nlohmann::json &json, const char *what = "value")
{
    return Reader<T>::read(json, what);
}

[[noreturn]] inline void fail(const char *what, const char *expected)
{
    throw DecodingError(QStringLiteral("%1: expected %2").arg(QString::fromUtf8(what), QString::fromUtf8(expected)));
}

inline const nlohmann::json &object(const nlohmann::json &json, const char *what = "value")
{
    if (!json.is_object())
        fail(what, "an object");
    return json;
}

template <typename T>
T required(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        fail(key, "an object around it");
    auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(QStringLiteral("missing required key \"%1\"").arg(QString::fromUtf8(key)));
    return value<T>(*it, key);
}

template <typename T>
std::optional<T> optional(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        fail(key, "an object around it");
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return value<T>(*it, key);
}

template <typename T>
T optionalOr(const nlohmann::json &object, const char *key, T fallback)
{
    auto found = optional<T>(object, key);
    return found ? std::move(*found) : std::move(fallback);
}

template <HasFromJson T>
struct Reader<T> {
    static T read(const nlohmann::json &json, const char *) { return T::fromJson(json); }
};

template <>
struct Reader<QString> {
    static QString read(const nlohmann::json &json, const char *what)
    {
        if (!json.is_string())
            fail(what, "a string");
        return QString::fromStdString(json.get_ref<const std::string &>());
    }
};

template <>
struct Reader<bool> {
    static bool read(const nlohmann::json &json, const char *what)
    {
        if (!json.is_boolean())
            fail(what, "a Boolean");
        return json.get<bool>();
    }
};

template <>
struct Reader<std::int64_t> {
    static std::int64_t read(const nlohmann::json &json, const char *what)
    {
        // nlohmann counts unsigned numbers as integers too; one past the
        // signed range would come out negative.
        if (json.is_number_unsigned()) {
            if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                fail(what, "an integer in the 64-bit range");
            return static_cast<std::int64_t>(json.get<std::uint64_t>());
        }
        if (json.is_number_integer())
            return json.get<std::int64_t>();
        fail(what, "an integer");
    }
};

template <>
struct Reader<int> {
    static int read(const nlohmann::json &json, const char *what)
    {
        const auto wide = Reader<std::int64_t>::read(json, what);
        if (wide < INT32_MIN || wide > INT32_MAX)
            fail(what, "a 32-bit integer");
        return static_cast<int>(wide);
    }
};

template <>
struct Reader<double> {
    static double read(const nlohmann::json &json, const char *what)
    {
        if (!json.is_number())
            fail(what, "a number");
        return json.get<double>();
    }
};

template <>
struct Reader<QUrl> {
    static QUrl read(const nlohmann::json &json, const char *what)
    {
        QUrl url(Reader<QString>::read(json, what), QUrl::StrictMode);
        if (!url.isValid())
            fail(what, "a URL");
        return url;
    }
};

template <>
struct Reader<nlohmann::json> {
    static nlohmann::json read(const nlohmann::json &json, const char *) { return json; }
};

template <>
struct Reader<JSONValue> {
    static JSONValue read(const nlohmann::json &json, const char *) { return JSONValue::fromJson(json); }
};

template <typename T>
struct Reader<std::vector<T>> {
    static std::vector<T> read(const nlohmann::json &json, const char *what)
    {
        if (!json.is_array())
            fail(what, "an array");
        std::vector<T> items;
        items.reserve(json.size());
        for (const auto &element : json)
            items.push_back(value<T>(element, what));
        return items;
    }
};

template <typename T>
struct Reader<std::map<QString, T>> {
    static std::map<QString, T> read(const nlohmann::json &json, const char *what)
    {
        if (!json.is_object())
            fail(what, "an object");
        std::map<QString, T> members;
        for (const auto &[key, element] : json.items())
            members.emplace(QString::fromStdString(key), value<T>(element, what));
        return members;
    }
};

// An optional value in a required slot: the key must be there, null is absent.
template <typename T>
struct Reader<std::optional<T>> {
    static std::optional<T> read(const nlohmann::json &json, const char *what)
    {
        if (json.is_null())
            return std::nullopt;
        return value<T>(json, what);
    }
};

// How deeply arrays and objects may nest in JSON the client reads. The
// service's replies stay far below it; deeper text is refused while it is
// parsed, so nothing that walks a tree (reading, copying, writing) can run
// out of stack.
inline constexpr std::size_t maxDepth = 256;

// Parses JSON text of at most maxDepth levels; absent for anything else.
// Every reply and stored document is parsed here.
std::optional<nlohmann::json> tryParse(const QByteArray &bytes);

// As tryParse; text that is not JSON, or nests too deeply, is a decoding
// error.
nlohmann::json parse(const QByteArray &bytes);

// A required member that is itself a JSON tree, by reference.
const nlohmann::json &member(const nlohmann::json &object, const char *key);

} // namespace PellarKit::Decode
