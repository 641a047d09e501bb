#include <PellarKit/client/DecodingError.h>
#include <PellarKit/client/EncodingError.h>
#include <PellarKit/client/JSONValue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using PellarKit::JSONValue;
using Kind = JSONValue::Kind;

namespace {

struct DecodeCase {
    const char *json;
    Kind kind;
};

void PrintTo(const DecodeCase &c, std::ostream *out) { *out << c.json; }

class JSONValueDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(JSONValueDecoding, readsEachNumberAndLiteralAsItsOwnCase)
{
    EXPECT_EQ(JSONValue::parse(GetParam().json).kind(), GetParam().kind) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Cases, JSONValueDecoding,
                         ::testing::Values(DecodeCase{"5", Kind::Int}, DecodeCase{"-5", Kind::Int},
                                           DecodeCase{"5.5", Kind::Double}, DecodeCase{"1e30", Kind::Double},
                                           DecodeCase{"18446744073709551615", Kind::Double},
                                           DecodeCase{"9223372036854775807", Kind::Int}, DecodeCase{"true", Kind::Bool},
                                           DecodeCase{"null", Kind::Null}, DecodeCase{"\"5\"", Kind::String},
                                           DecodeCase{"[1]", Kind::Array}, DecodeCase{"{}", Kind::Object}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(JSONValue, roundTripKeepsIntegersAndFloatsApartAndKeysAsWritten)
{
    const QByteArray text = R"({"retry_after_seconds":30,"ratio":30.0,"big":9007199254740993,)"
                            R"("nested":{"camelCase":[1,2.5,"x",null,false]}})";
    const auto value = JSONValue::parse(text);
    const auto again = JSONValue::parse(value.serialized());
    EXPECT_EQ(value, again);
    EXPECT_EQ(again[QStringLiteral("retry_after_seconds")].kind(), Kind::Int);
    EXPECT_EQ(again[QStringLiteral("ratio")].kind(), Kind::Double);
    // Beyond 2^53 a double would lose the last digit; the integer must not.
    EXPECT_EQ(again[QStringLiteral("big")].intValue(), 9007199254740993LL);
    const auto *items = again[QStringLiteral("nested")][QStringLiteral("camelCase")].arrayItems();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), 5u);
    EXPECT_EQ((*items)[1].kind(), Kind::Double);
    EXPECT_TRUE(again.objectItems()->contains(QStringLiteral("retry_after_seconds")));
}

TEST(JSONValue, equalityFollowsCaseAndNumericRules)
{
    EXPECT_NE(JSONValue(2), JSONValue::fromDouble(2.0));
    EXPECT_EQ(JSONValue::fromDouble(0.0), JSONValue::fromDouble(-0.0));
    EXPECT_EQ(JSONValue::fromDouble(0.0).hash(), JSONValue::fromDouble(-0.0).hash());
    const auto nan = JSONValue::fromDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);
    // Canonically equivalent strings (precomposed and decomposed é) are equal and hash alike.
    const JSONValue composed(QStringLiteral("caf\u00e9"));
    const JSONValue decomposed(QStringLiteral("cafe\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.hash(), decomposed.hash());
    EXPECT_EQ(JSONValue(), JSONValue(nullptr));
    EXPECT_NE(JSONValue(true), JSONValue(1));
}

TEST(JSONValue, objectsIgnoreInsertionOrder)
{
    const auto a = JSONValue::parse(R"({"a":1,"b":[true,"x"],"c":null})");
    const auto b = JSONValue::parse(R"({"c":null,"b":[true,"x"],"a":1})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, JSONValue::parse(R"({"a":1,"b":["x",true],"c":null})"));
}

TEST(JSONValue, accessorsAndBuilders)
{
    EXPECT_EQ(JSONValue::fromDouble(2.9).intValue(), 2);
    EXPECT_EQ(JSONValue::fromDouble(-2.9).intValue(), -2);
    EXPECT_EQ(JSONValue(QStringLiteral("2")).intValue(), std::nullopt);
    EXPECT_EQ(JSONValue::fromDouble(1e300).intValue(), std::nullopt);
    EXPECT_EQ(JSONValue::fromDouble(std::nan("")).intValue(), std::nullopt);
    EXPECT_EQ(JSONValue(3).stringValue(), std::nullopt);
    EXPECT_EQ(JSONValue(QStringLiteral("x")).stringValue(), QStringLiteral("x"));
    EXPECT_FALSE(JSONValue(JSONValue::Array{}).objectValue().has_value());
    EXPECT_TRUE(JSONValue::optional(std::optional<QString>{}).isNull());
    EXPECT_TRUE(JSONValue::optional(std::optional<std::int64_t>{}).isNull());
    EXPECT_EQ(JSONValue::optional(std::optional<std::int64_t>{7}), JSONValue(7));
    EXPECT_EQ(JSONValue::strings({}), JSONValue(JSONValue::Array{}));
    EXPECT_EQ(JSONValue::strings({QStringLiteral("a"), QStringLiteral("b")}).serialized(), QByteArray(R"(["a","b"])"));
}

TEST(JSONValue, malformedTextIsADecodingError)
{
    for (const char *text : {"", "{", "nul", "[1,]", "<html>"})
        EXPECT_THROW(JSONValue::parse(text), PellarKit::DecodingError) << text;
}

TEST(JSONValue, nestingIsLimitedTo256Levels)
{
    const auto nested = [](int levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); };
    EXPECT_EQ(JSONValue::parse(nested(256)).kind(), Kind::Array);
    EXPECT_THROW(JSONValue::parse(nested(257)), PellarKit::DecodingError);
    EXPECT_THROW(JSONValue::parse(nested(200'000)), PellarKit::DecodingError);
    EXPECT_THROW(JSONValue::parse(QByteArray(100'000, '{')), PellarKit::DecodingError);
}

TEST(JSONValue, numbersThatJsonCannotHoldDoNotSerialize)
{
    for (const double value :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        const JSONValue inside(
            JSONValue::Object{{QStringLiteral("a"), JSONValue(JSONValue::Array{JSONValue::fromDouble(value)})}});
        EXPECT_THROW(inside.serialized(), PellarKit::EncodingError) << value;
    }
    EXPECT_EQ(JSONValue::fromDouble(1.5).serialized(), QByteArray("1.5"));
}

} // namespace
