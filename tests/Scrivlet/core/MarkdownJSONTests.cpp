/*
 * Pins the exact text that MarkdownJSON writes when values are placed into JavaScript source,
 * first as single literals and then as whole calls.
 */
#include <Scrivlet/core/MarkdownJSON.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using Scrivlet::MarkdownJSON;

TEST(MarkdownJSON, writesEveryValueAsALiteralAndNothingForUndefined)
{
    // The expected texts are raw strings, so their backslashes are part of the output. The slash
    // in the script tag stays unescaped.
    const struct {
        QJsonValue value;
        std::optional<QString> literal;
    } cases[] = {
        {u"a\"b\\</script>\n"_s, uR"("a\"b\\</script>\n")"_s},
        {1.5, u"1.5"_s},
        {true, u"true"_s},
        {QJsonValue::Null, u"null"_s},
        {QJsonObject{{u"k"_s, QJsonArray{1, u"x"_s}}}, uR"({"k":[1,"x"]})"_s},
        {QJsonValue::Undefined, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownJSON::literal(c.value), c.literal) << c.literal.value_or(u"(undefined)"_s).toStdString();
}

TEST(MarkdownJSON, writesACallWithEveryArgumentAsALiteral)
{
    // Arguments are separated by a comma and a space, while the JSON inside each one stays
    // compact.
    EXPECT_EQ(MarkdownJSON::call(u"window.R.render"_s, QJsonArray{u"a"_s, QJsonObject{{u"isLast"_s, false}}}),
              uR"(window.R.render("a", {"isLast":false}))"_s);
    EXPECT_EQ(MarkdownJSON::call(u"clear"_s, QJsonArray{}), u"clear()"_s);
    // An argument list cannot hold undefined; the page gets null.
    EXPECT_EQ(MarkdownJSON::call(u"f"_s, QJsonArray{1, QJsonValue::Undefined}), u"f(1, null)"_s);
}
