#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace PellarKit {

// Any JSON value whose shape no record fixes: error details, request bodies,
// free-form fields. Integers and floating numbers stay apart, and object keys
// travel exactly as written (never converted between camel and snake case).
class JSONValue final {
public:
    enum class Kind { String = 0, Int = 1, Double = 2, Bool = 3, Array = 4, Object = 5, Null = 6 };

    using Array = std::vector<JSONValue>;
    using Object = std::map<QString, JSONValue>;

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) { }
    JSONValue(const QString &value)
        : m_value(value)
    {
    }
    JSONValue(const char *utf8)
        : m_value(QString::fromUtf8(utf8))
    {
    }
    JSONValue(int value)
        : m_value(std::int64_t{value})
    {
    }
    JSONValue(std::int64_t value)
        : m_value(value)
    {
    }
    JSONValue(bool value)
        : m_value(value)
    {
    }
    JSONValue(Array value)
        : m_value(std::make_shared<const Array>(std::move(value)))
    {
    }
    JSONValue(Object value)
        : m_value(std::make_shared<const Object>(std::move(value)))
    {
    }

    static JSONValue fromDouble(double value);
    static JSONValue optional(const std::optional<QString> &value);
    static JSONValue optional(const std::optional<std::int64_t> &value);
    static JSONValue strings(const std::vector<QString> &values);

    // Reads one JSON value. A number that fits a signed 64-bit integer reads
    // as an integer, every other number as a double.
    static JSONValue fromJson(const nlohmann::json &json);
    // Throws EncodingError for a double that is not finite.
    nlohmann::json toJson() const;

    // Parses JSON text; throws DecodingError on malformed input and on text
    // nested deeper than Decode::maxDepth.
    static JSONValue parse(const QByteArray &text);
    // Throws EncodingError as toJson does.
    QByteArray serialized() const;

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    std::optional<std::int64_t> intValue() const;
    std::optional<QString> stringValue() const;
    std::optional<Object> objectValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    const Array *arrayItems() const;
    const Object *objectItems() const;

    // Member lookup for objects; null for anything else or a missing key.
    const JSONValue &operator[](const QString &key) const;

    bool operator==(const JSONValue &other) const;
    std::size_t hash() const;

private:
    using Storage = std::variant<QString, std::int64_t, double, bool, std::shared_ptr<const Array>,
                                 std::shared_ptr<const Object>, std::monostate>;
    Storage m_value = std::monostate{};
};

} // namespace PellarKit

template <>
struct std::hash<PellarKit::JSONValue> {
    std::size_t operator()(const PellarKit::JSONValue &value) const noexcept { return value.hash(); }
};
