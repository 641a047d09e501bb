#include <PellarKit/client/AuthProviderList.h>
#include <PellarKit/client/LegalDocument.h>
#include <PellarKit/client/SessionInfo.h>
#include <PellarKit/client/TitleNormalizer.h>
#include <PellarKit/client/TokenResult.h>

#include <gtest/gtest.h>

using namespace PellarKit;

namespace {

nlohmann::json parse(const char *text) { return nlohmann::json::parse(text); }

TEST(SessionRecords, userOptionalsStayApartFromFalse)
{
    const auto bare = SessionInfo::fromJson(parse(R"({"user":{"id":"u1","email":"a@b.c","extra":1}})"));
    EXPECT_FALSE(bare.user.name.has_value());
    EXPECT_FALSE(bare.user.emailVerified.has_value());
    const auto unverified
        = SessionInfo::fromJson(parse(R"({"user":{"id":"u1","email":"a@b.c","name":null,"email_verified":false}})"));
    EXPECT_EQ(unverified.user.emailVerified, false);
    EXPECT_FALSE(bare == unverified);
    EXPECT_NE(qHash(bare), qHash(unverified));
}

TEST(SessionRecords, requiredFieldsAndTypesFailTheDecode)
{
    for (const char *text : {R"({"user":{"email":"a"}})", R"({"user":{"id":1,"email":"a"}})", R"({"user":null})",
                             R"({"user":{"id":"u","email":"a","email_verified":"yes"}})", R"({})"})
        EXPECT_THROW(SessionInfo::fromJson(parse(text)), DecodingError) << text;
    EXPECT_THROW(TokenResult::fromJson(parse(R"({"data":{"token":"t"}})")), DecodingError);
}

TEST(SessionRecords, nativeSignInNeedsConfiguredAndTheExactFlow)
{
    const auto list = AuthProviderList::fromJson(parse(R"({"providers":[
        {"provider":"apple","configured":true,"flows":["web","native"]},
        {"provider":"apple","configured":false,"flows":["native"]},
        {"provider":"google","configured":true,"flows":["Native"]}]})"));
    ASSERT_EQ(list.providers.size(), 3u);
    EXPECT_TRUE(list.providers[0].signsInNatively());
    EXPECT_FALSE(list.providers[1].signsInNatively());
    EXPECT_FALSE(list.providers[2].signsInNatively());
    EXPECT_EQ(list.providers[0].flows, QStringList({QStringLiteral("web"), QStringLiteral("native")}));
}

TEST(LegalRecords, kindDecodesOnlyTheTwoWords)
{
    const char *base = R"({"version":3,"published_at":1700000000,"locale":"de","markdown":"x","kind":)";
    EXPECT_EQ(LegalDocument::fromJson(parse((std::string(base) + R"("privacy"})").c_str())).kind, LegalKind::privacy);
    for (const char *kind : {R"("Terms")", R"("cookies")", "1", "null"})
        EXPECT_THROW(LegalDocument::fromJson(parse((std::string(base) + kind + "}").c_str())), DecodingError) << kind;
    EXPECT_THROW(LegalDocument::fromJson(
                     parse(R"({"kind":"terms","version":1e40,"published_at":1,"locale":"en","markdown":""})")),
                 DecodingError);
    EXPECT_EQ(LegalKind::fromRawValue(QStringLiteral("terms")), LegalKind::terms);
    EXPECT_EQ(LegalKind(LegalKind::privacy).id(), QStringLiteral("privacy"));
}

struct BodyCase {
    const char *markdown;
    const char *title;
    const char *expected;
};

TEST(LegalRecords, bodyDropsALeadingHeadingThatRepeatsTheTitle)
{
    const BodyCase cases[] = {
        {"# Terms of Service\nText", "Terms of service", "Text"},
        {"# Terms of Service\nText", "Privacy policy", "# Terms of Service\nText"},
        {"## Privacy Policy ##\n\nText", "Privacy-policy", "Text"},
        {"\n\n  # Terms\n\n   indented", "terms", "   indented"},
        {"Intro\n# Terms\nText", "Terms", "Intro\n# Terms\nText"},
        {"#Terms\nText", "Terms", "#Terms\nText"},
        {"# !!!\nText", "—", "Text"},
        {"# Terms", "Terms", ""},
        {"####### Terms\nText", "Terms", "####### Terms\nText"},
    };
    for (const auto &c : cases) {
        LegalDocument document{LegalKind::terms, 1, 0, QStringLiteral("en"), QString::fromUtf8(c.markdown)};
        EXPECT_EQ(document.body(QString::fromUtf8(c.title)), QString::fromUtf8(c.expected)) << c.markdown;
    }
}

TEST(TitleNormalizer, keepsLettersAndDigitsOnly)
{
    EXPECT_EQ(TitleNormalizer::normalize(QStringLiteral("Terms of Service!")), QStringLiteral("termsofservice"));
    EXPECT_EQ(TitleNormalizer::normalize(QStringLiteral("  «—»  $ \t\u0085")), QString());
    EXPECT_EQ(TitleNormalizer::normalize(QStringLiteral("利用規約（第2版）")), QStringLiteral("利用規約第2版"));
    EXPECT_EQ(TitleNormalizer::normalize(QStringLiteral("STRASSE İ")), QStringLiteral("strassei̇"));
    EXPECT_EQ(TitleNormalizer::normalize(QString()), QString());
}

} // namespace
