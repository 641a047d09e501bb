#include "Decode.h"

namespace PellarKit::Decode {

namespace {

// nlohmann's tree builder, with a count of open arrays and objects: parsing
// stops at the first one past maxDepth.
class BoundedBuilder final {
public:
    using json = nlohmann::json;

    explicit BoundedBuilder(json &result)
        : m_builder(result, false)
    {
    }

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t &text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(json::string_t &value) { return m_builder.string(value); }
    bool binary(json::binary_t &value) { return m_builder.binary(value); }
    bool start_object(std::size_t elements) { return open() && m_builder.start_object(elements); }
    bool key(json::string_t &value) { return m_builder.key(value); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t elements) { return open() && m_builder.start_array(elements); }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string &token, const nlohmann::detail::exception &error)
    {
        return m_builder.parse_error(position, token, error);
    }

    bool failed() const { return m_tooDeep || m_builder.is_errored(); }

private:
    bool open()
    {
        if (++m_depth > maxDepth)
            m_tooDeep = true;
        return !m_tooDeep;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    std::size_t m_depth = 0;
    bool m_tooDeep = false;
};

} // namespace

std::optional<nlohmann::json> tryParse(const QByteArray &bytes)
{
    nlohmann::json result;
    BoundedBuilder builder(result);
    const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder,
                                                  nlohmann::json::input_format_t::json, true, false);
    if (!parsed || builder.failed())
        return std::nullopt;
    return result;
}

nlohmann::json parse(const QByteArray &bytes)
{
    auto json = tryParse(bytes);
    if (!json)
        throw DecodingError(QStringLiteral("the text is not JSON, or nests deeper than %1 levels").arg(maxDepth));
    return std::move(*json);
}

const nlohmann::json &member(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        fail(key, "an object around it");
    auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(QStringLiteral("missing required key \"%1\"").arg(QString::fromUtf8(key)));
    return *it;
}

} // namespace PellarKit::Decode
