/*
 * Compares the JSON objects that extensions and image sources give the page with expected JSON,
 * and checks the C++ fields behind them. The expected text is parsed by object() and compared as
 * an object, so the order of members in the literals doesn't matter, but a missing or extra member
 * does. The extension tests go from the ready-made factories to the general ones, then change
 * fields afterwards to show that pageObject() works from the current field values. The image
 * source tests cover the size rule and equality.
 */
#include <Scrivlet/options/MarkdownExtension.h>
#include <Scrivlet/options/MarkdownImageSource.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using Body = MarkdownExtension::Body;
using Kind = MarkdownExtension::Kind;

namespace {

// Text that doesn't parse gives an empty object here, so a typo in an expected literal shows up as
// a mismatch rather than as a parse error.
QJsonObject object(const char *json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

TEST(InlineExtensionTests, readyMadeExtensionsWriteExactlyTheirMembers)
{
    EXPECT_EQ(MarkdownExtension::mention(u"openProfile"_s).pageObject(),
              object(R"j({"name":"mention","type":"prefix","trigger":"@","body":"word","includeTrigger":true,
                          "requireBoundary":true,"action":"openProfile"})j"));
    EXPECT_EQ(MarkdownExtension::hashtag(u"tag"_s).pageObject(),
              object(R"j({"name":"hashtag","type":"prefix","trigger":"#","body":"word","includeTrigger":true,
                          "requireBoundary":true,"action":"tag"})j"));
    EXPECT_EQ(MarkdownExtension::ticker(u"quote"_s).pageObject(),
              object(R"j({"name":"ticker","type":"prefix","trigger":"$","body":"upper","includeTrigger":true,
                          "requireBoundary":true,"action":"quote"})j"));
    EXPECT_EQ(MarkdownExtension::wikilink(u"open"_s).pageObject(),
              object(R"j({"name":"wikilink","type":"delimiter","open":"[[","close":"]]","action":"open"})j"));
}

TEST(InlineExtensionTests, readyMadeExtensionsSetEveryField)
{
    // A delimiter extension leaves trigger and body unset, yet both flags still hold true. They
    // have no effect on its output: the wikilink object above has neither member.
    const MarkdownExtension wiki = MarkdownExtension::wikilink(u"open"_s);
    EXPECT_EQ(wiki.kind, Kind::delimiter);
    EXPECT_FALSE(wiki.trigger);
    EXPECT_FALSE(wiki.body);
    EXPECT_TRUE(wiki.includeTrigger);
    EXPECT_TRUE(wiki.requireBoundary);
    EXPECT_FALSE(wiki.display);
    EXPECT_FALSE(wiki.className);
    EXPECT_TRUE(wiki.dataset.isEmpty());
    const MarkdownExtension mention = MarkdownExtension::mention(u"a"_s);
    EXPECT_EQ(mention.body, Body::word());
    EXPECT_FALSE(mention.open);
    EXPECT_FALSE(mention.close);
}

TEST(InlineExtensionTests, bodiesAreHandedToThePageAsTheirWords)
{
    // Only the body varies between calls, and only the "body" member is read back, so the other
    // arguments are mere filler.
    const auto bodyWord = [](Body body) {
        return MarkdownExtension::prefix(u"x"_s, u"!"_s, std::move(body), std::nullopt, std::nullopt, std::nullopt,
                                         false, false, {})
            .pageObject()
            .value(u"body"_s)
            .toString();
    };
    // Custom characters reach the page unchanged, with the range and the non-ASCII letters intact.
    // The named bodies travel as one lowercase word, so upperDigit becomes "upperdigit".
    EXPECT_EQ(bodyWord(Body::chars(u"a-z_ÄÖ"_s)), u"a-z_ÄÖ"_s);
    EXPECT_EQ(bodyWord(Body::word()), u"word"_s);
    EXPECT_EQ(bodyWord(Body::alnum()), u"alnum"_s);
    EXPECT_EQ(bodyWord(Body::letter()), u"letter"_s);
    EXPECT_EQ(bodyWord(Body::upper()), u"upper"_s);
    EXPECT_EQ(bodyWord(Body::upperDigit()), u"upperdigit"_s);
}

TEST(InlineExtensionTests, generalFactoriesWriteOptionalMembersOnlyWhenPresent)
{
    // The two flags differ on purpose of the check: false then true must arrive as includeTrigger
    // and requireBoundary, so swapping these neighbouring arguments would fail.
    const MarkdownExtension full
        = MarkdownExtension::prefix(u"issue"_s, u"GH-"_s, Body::chars(u"0123456789"_s), u"openIssue"_s, u"GH"_s,
                                    u"issue-link"_s, false, true, {{u"repo"_s, u"pellar"_s}});
    EXPECT_EQ(full.pageObject(),
              object(R"j({"name":"issue","type":"prefix","trigger":"GH-","body":"0123456789","includeTrigger":false,
                          "requireBoundary":true,"action":"openIssue","display":"GH","className":"issue-link",
                          "dataset":{"repo":"pellar"}})j"));
    const MarkdownExtension bare
        = MarkdownExtension::delimiter(u"mark"_s, u"=="_s, u"=="_s, std::nullopt, std::nullopt, std::nullopt, {});
    EXPECT_EQ(bare.pageObject(), object(R"j({"name":"mark","type":"delimiter","open":"==","close":"=="})j"));
    EXPECT_TRUE(bare.includeTrigger);
    EXPECT_TRUE(bare.requireBoundary);
}

TEST(InlineExtensionTests, theKindDecidesWhichMembersAreWritten)
{
    // The trigger, body and flags of the mention are still set after the change, but they belong
    // to the prefix kind and are dropped. The open and close texts were never set, so they are
    // left out too.
    MarkdownExtension changed = MarkdownExtension::mention(u"a"_s);
    changed.kind = Kind::delimiter;
    EXPECT_EQ(changed.pageObject(), object(R"j({"name":"mention","type":"delimiter","action":"a"})j"));
    // A prefix extension without a body still writes one: the page gets "word" as the fallback.
    MarkdownExtension noBody = MarkdownExtension::hashtag(u"a"_s);
    noBody.body.reset();
    EXPECT_EQ(noBody.pageObject().value(u"body"_s).toString(), u"word"_s);
}

TEST(InlineExtensionTests, kindsFromRawValuesAndEquality)
{
    EXPECT_EQ(Kind::fromRawValue(u"prefix"_s), Kind::prefix);
    EXPECT_EQ(Kind::fromRawValue(u"delimiter"_s), Kind::delimiter);
    EXPECT_FALSE(Kind::fromRawValue(u"Prefix"_s));
    EXPECT_FALSE(Kind::fromRawValue(u"DELIMITER"_s));
    // A kind hashes like its raw text.
    EXPECT_EQ(qHash(Kind(Kind::prefix)), qHash(u"prefix"_s));

    MarkdownExtension a = MarkdownExtension::mention(u"x"_s);
    MarkdownExtension b = a;
    EXPECT_EQ(a, b);
    // Both datasets have the same key, so only a comparison that looks at the values can tell them
    // apart.
    a.dataset.insert(u"k"_s, u"1"_s);
    b.dataset.insert(u"k"_s, u"2"_s);
    EXPECT_NE(a, b);
    EXPECT_NE(Body::chars(u"a"_s), Body::chars(u"b"_s));
    EXPECT_NE(Body::upper(), Body::upperDigit());
}

TEST(ImageSourceTests, sizesAreWrittenOnlyWhenBothArePositive)
{
    EXPECT_EQ(MarkdownImageSource(u"https://cdn.example/a.png"_s, 800, 600).pageObject(),
              object(R"j({"url":"https://cdn.example/a.png","width":800,"height":600})j"));
    // Width and height are written as a pair. With 800 and no height, or with 0 or -1 beside 600,
    // both are dropped and just the URL remains.
    EXPECT_EQ(MarkdownImageSource(u"u"_s, 800, std::nullopt).pageObject(), object(R"j({"url":"u"})j"));
    EXPECT_EQ(MarkdownImageSource(u"u"_s, 0, 600).pageObject(), object(R"j({"url":"u"})j"));
    EXPECT_EQ(MarkdownImageSource(u"u"_s, -1, 600).pageObject(), object(R"j({"url":"u"})j"));
    EXPECT_TRUE(MarkdownImageSource(u"u"_s, 800, 600).pageObject().value(u"width"_s).isDouble());
}

TEST(ImageSourceTests, equalWhenEveryFieldIs)
{
    EXPECT_EQ(MarkdownImageSource(u"u"_s, std::nullopt, std::nullopt),
              MarkdownImageSource(u"u"_s, std::nullopt, std::nullopt));
    // Both sources would write the same object, since neither has a positive width, but they are
    // unequal: equality compares the fields, not the output.
    EXPECT_NE(MarkdownImageSource(u"u"_s, std::nullopt, 1), MarkdownImageSource(u"u"_s, 0, 1));
    EXPECT_NE(MarkdownImageSource(u"u"_s, 1, 1), MarkdownImageSource(u"v"_s, 1, 1));
}
