#include "RecordTable.h"

#include <PellarKit/notes/BatchResult.h>
#include <PellarKit/notes/BuiltinTemplates.h>

#include <QSet>

using namespace PellarKit;
using PellarTest::DecodeRow;
using PellarTest::expectRows;

namespace {

BuiltinTemplate weekly(std::optional<BuiltinTemplate::Mine> replacedBy, const char *type = "plan")
{
    return {QStringLiteral("weekly"), QStringLiteral("Weekly plan"), QLatin1String(type),
            QStringLiteral("A week"), QStringLiteral("# Week"),      std::move(replacedBy)};
}

TEST(TemplateRecords, builtinDecodeTable)
{
    expectRows<BuiltinTemplate>({
        {"replaced",
         R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week","body":"# Week","replaced_by":{"id":"n9","title":"My week"}})",
         weekly(BuiltinTemplate::Mine{QStringLiteral("n9"), QStringLiteral("My week")})},
        {"nullReplacement",
         R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week","body":"# Week","replaced_by":null})",
         weekly(std::nullopt)},
        {"noReplacement", R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week","body":"# Week"})",
         weekly(std::nullopt)},
        {"replacementWithoutTitle",
         R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week","body":"# Week","replaced_by":{"id":"n9"}})",
         std::nullopt},
        {"replacementAsText",
         R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week","body":"# Week","replaced_by":"n9"})",
         std::nullopt},
        {"missingBody", R"({"key":"weekly","name":"Weekly plan","type":"plan","brief":"A week"})", std::nullopt},
    });
    expectRows<BuiltinTemplate::Mine>({
        {"mine", R"({"id":"n9","title":"My week"})",
         BuiltinTemplate::Mine{QStringLiteral("n9"), QStringLiteral("My week")}},
        {"titleAsNumber", R"({"id":"n9","title":1})", std::nullopt},
    });
    const auto list = BuiltinTemplates::fromJson(nlohmann::json::parse(
        R"({"templates":[{"key":"b","name":"B","type":"doc","brief":"","body":""},{"key":"a","name":"A","type":"memo","brief":"","body":""}]})"));
    ASSERT_EQ(list.templates.size(), 2u);
    EXPECT_EQ(list.templates[0].id(), QStringLiteral("b"));
    EXPECT_THROW(BuiltinTemplates::fromJson(nlohmann::json::parse(R"({})")), DecodingError);
}

TEST(TemplateRecords, kindsIdentityAndEquality)
{
    EXPECT_EQ(weekly(std::nullopt).kind(), ArtifactKind::plan);
    EXPECT_EQ(weekly(std::nullopt, "checklist").kind(), ArtifactKind::doc);
    const auto one = weekly(std::nullopt);
    auto rewritten = one;
    rewritten.body = QStringLiteral("# Another week");
    EXPECT_EQ(one.id(), rewritten.id());
    EXPECT_NE(one, rewritten);
    EXPECT_EQ((QSet<BuiltinTemplate>{one, rewritten, one}).size(), 2);
}

TEST(TemplateRecords, batchDecodeTable)
{
    for (const auto &[text, changed] :
         std::vector<std::pair<const char *, std::optional<std::int64_t>>>{{R"({"changed":3})", 3},
                                                                           {R"({"changed":0,"skipped":1})", 0},
                                                                           {R"({})", std::nullopt},
                                                                           {R"({"changed":"3"})", std::nullopt},
                                                                           {R"({"changed":3.5})", std::nullopt},
                                                                           {R"({"changed":null})", std::nullopt}}) {
        const auto json = nlohmann::json::parse(text);
        if (changed)
            EXPECT_EQ(BatchResult::fromJson(json).changed, *changed) << text;
        else
            EXPECT_THROW(BatchResult::fromJson(json), DecodingError) << text;
    }
}

} // namespace
