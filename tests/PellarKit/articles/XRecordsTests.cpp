/*
 * Checks how the article records decode from JSON, compare, hash and map to their raw words. The
 * decoding tests are driven by tables: each row carries a JSON text, and the record's fromJson
 * must either return or throw DecodingError, so a new wire rule needs only a new row. The other
 * tests build a record or read one, change a single field on a copy and see whether equality and
 * set membership notice. The enum-like types are checked for exact words, order and a title in
 * each language.
 */
#include <PellarKit/articles/PellarApp.h>
#include <PellarKit/articles/XAuthorPage.h>
#include <PellarKit/articles/XBlockedAuthor.h>
#include <PellarKit/articles/XGetPellar.h>
#include <PellarKit/articles/XListing.h>
#include <PellarKit/articles/XPellarEntry.h>
#include <PellarKit/articles/XReportReason.h>
#include <PellarKit/client/DecodingError.h>
#include <PellarKit/client/ServerEnvironment.h>
#include <PellarKit/localization/L10n.h>

#include <QSet>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace PellarKit;
using nlohmann::json;

namespace {

// Each case: a JSON text and whether the record decodes from it.
struct DecodeCase {
    const char *name;
    const char *json;
    bool decodes;
};

// GoogleTest appends this to the test's name, so a row's name must be unique within its suite and
// hold only letters and digits; a duplicate or a dash is rejected.
std::string caseName(const ::testing::TestParamInfo<DecodeCase> &info) { return info.param.name; }

// GoogleTest finds this through the argument's type when it prints a parameter. Without it a
// failure would show the raw bytes of the struct, mostly pointers.
void PrintTo(const DecodeCase &c, std::ostream *out) { *out << c.name; }

// Rows are bound to a fixture by its name, so each record needs its own empty fixture. With a
// shared one, the rows of one record would also run against the others.
class XBlockedAuthorDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(XBlockedAuthorDecoding, followsTheWireKeys)
{
    const auto &c = GetParam();
    // Parsing stays outside the expectations: a typo in a row's JSON then fails the test as a
    // parse error and can't pass for the expected DecodingError.
    const auto value = json::parse(c.json);
    if (c.decodes)
        EXPECT_NO_THROW(XBlockedAuthor::fromJson(value));
    else
        EXPECT_THROW(XBlockedAuthor::fromJson(value), DecodingError);
}

// Unknown keys such as "extra" are ignored, but required ones must be there, be non-null and use
// snake_case. Types are not converted: blocked_at as "5" fails where 5 decodes.
INSTANTIATE_TEST_SUITE_P(
    X, XBlockedAuthorDecoding,
    ::testing::Values(DecodeCase{"complete", R"({"user_id":"u","name":"N","blocked_at":5,"extra":1})", true},
                      DecodeCase{"missingName", R"({"user_id":"u","blocked_at":5})", false},
                      DecodeCase{"nullUser", R"({"user_id":null,"name":"N","blocked_at":5})", false},
                      DecodeCase{"camelCaseKey", R"({"userId":"u","name":"N","blocked_at":5})", false},
                      DecodeCase{"timeAsText", R"({"user_id":"u","name":"N","blocked_at":"5"})", false}),
    caseName);

class XAuthorPageAuthorDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(XAuthorPageAuthorDecoding, followsTheWireKeys)
{
    const auto &c = GetParam();
    const auto value = json::parse(c.json);
    if (c.decodes)
        EXPECT_NO_THROW(XAuthorPage::Author::fromJson(value));
    else
        EXPECT_THROW(XAuthorPage::Author::fromJson(value), DecodingError);
}

// All three keys are required, and a name of 7 is refused rather than turned into the text "7".
INSTANTIATE_TEST_SUITE_P(X, XAuthorPageAuthorDecoding,
                         ::testing::Values(DecodeCase{"complete", R"({"user_id":"u","name":"N","url":"https://p/u/n"})",
                                                      true},
                                           DecodeCase{"missingUrl", R"({"user_id":"u","name":"N"})", false},
                                           DecodeCase{"numberName", R"({"user_id":"u","name":7,"url":"x"})", false}),
                         caseName);

class XGetPellarDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(XGetPellarDecoding, followsTheWireKeys)
{
    const auto &c = GetParam();
    const auto value = json::parse(c.json);
    if (c.decodes)
        EXPECT_NO_THROW(XGetPellar::fromJson(value));
    else
        EXPECT_THROW(XGetPellar::fromJson(value), DecodingError);
}

// The store part is optional as a whole: absent and null both decode. Once present it must be an
// object with its campaign_token, while provider_token may still be left out. web_url is required
// in either case.
INSTANTIATE_TEST_SUITE_P(
    X, XGetPellarDecoding,
    ::testing::Values(
        DecodeCase{"webOnly", R"({"web_url":"https://p/get"})", true},
        DecodeCase{"nullStore", R"({"app_store":null,"web_url":"https://p/get"})", true},
        DecodeCase{"storeWithoutProviderToken",
                   R"({"app_store":{"apple_id":"1","campaign_token":"c","url":"https://apps"},"web_url":"w"})", true},
        DecodeCase{"storeWithoutCampaign", R"({"app_store":{"apple_id":"1","url":"https://apps"},"web_url":"w"})",
                   false},
        DecodeCase{"storeAsText", R"({"app_store":"https://apps","web_url":"w"})", false},
        DecodeCase{"missingWebUrl", R"({"app_store":null})", false}),
    caseName);

TEST(XGetPellar, readsStoreFields)
{
    const auto link = XGetPellar::fromJson(json::parse(
        R"({"app_store":{"apple_id":"123","provider_token":"p","campaign_token":"c","url":"https://apps/x"},"web_url":"https://p/get"})"));
    // Must stop the test here when the store is empty, since the lines below dereference the
    // optional.
    ASSERT_TRUE(link.appStore.has_value());
    EXPECT_EQ(link.appStore->appleId, QStringLiteral("123"));
    EXPECT_EQ(link.appStore->providerToken, QStringLiteral("p"));
    EXPECT_EQ(link.appStore->campaignToken, QStringLiteral("c"));
    EXPECT_EQ(link.appStore->url, QStringLiteral("https://apps/x"));
    EXPECT_EQ(link.webUrl, QStringLiteral("https://p/get"));
    auto without = link;
    // Only one field inside the nested store changes, so the inequality shows that comparison
    // reaches into it. The set then gets three entries and keeps two, which requires equal links
    // to hash alike.
    without.appStore->providerToken = std::nullopt;
    EXPECT_NE(link, without);
    EXPECT_EQ((QSet<XGetPellar>{link, without, link}).size(), 2);
}

TEST(XReportReason, casesInOrderWithExactRawValues)
{
    const char *const words[] = {"spam", "scam", "sexual", "violence", "hate", "privacy", "copyright", "other"};
    // Stops before the loop, which indexes allCases() by the length of words and would run past
    // the end of a shorter list.
    ASSERT_EQ(XReportReason::allCases().size(), std::size(words));
    for (std::size_t i = 0; i < std::size(words); ++i) {
        const auto reason = XReportReason::allCases()[i];
        EXPECT_EQ(reason.rawValue(), QLatin1String(words[i]));
        EXPECT_EQ(reason.id(), reason.rawValue());
        EXPECT_EQ(XReportReason::fromRawValue(QLatin1String(words[i])), reason);
    }
    // Matching is exact: other letter case, a leading space, empty text and unknown words yield no
    // reason instead of falling back to "other".
    for (const char *word : {"Spam", "SPAM", " spam", "", "abuse"})
        EXPECT_FALSE(XReportReason::fromRawValue(QLatin1String(word)).has_value()) << word;
    EXPECT_EQ(xReportDetailMax, 1000);
}

TEST(XReportReason, titlesAreLocalisedInEveryLanguage)
{
    for (auto language : AppLanguage::allCases()) {
        // Lives for one pass of the loop, so the titles below are read in that pass's language.
        L10n::Override scope(language);
        QSet<QString> titles;
        for (auto reason : XReportReason::allCases()) {
            const QString title = reason.title();
            // A title that begins with this prefix would be a lookup key shown in place of a
            // translation.
            EXPECT_FALSE(title.startsWith(QLatin1String("x.report"))) << reason.rawValue().toStdString();
            titles.insert(title);
        }
        // The set drops equal titles, so two reasons translated alike give 7 and fail. The 8 has
        // to change together with the list of reasons.
        EXPECT_EQ(titles.size(), 8) << language.rawValue().toStdString();
    }
    L10n::Override english(AppLanguage::en);
    EXPECT_EQ(XReportReason(XReportReason::spam).title(), QStringLiteral("Spam"));
    // Created while the English override is still alive, so the innermost override has to win.
    L10n::Override japanese(AppLanguage::ja);
    EXPECT_EQ(XReportReason(XReportReason::copyright).title(), QString::fromUtf8("著作権侵害"));
}

TEST(XPellarEntry, rawValuesAreTheWireWords)
{
    EXPECT_EQ(XPellarEntry(XPellarEntry::macAbout).rawValue(), QStringLiteral("mac_about"));
    EXPECT_EQ(XPellarEntry(XPellarEntry::iosArticle).rawValue(), QStringLiteral("ios_article"));
    for (auto entry : XPellarEntry::allCases())
        EXPECT_EQ(XPellarEntry::fromRawValue(entry.rawValue()), entry);
    // Neither the first part of a word nor a different letter case is accepted.
    EXPECT_FALSE(XPellarEntry::fromRawValue(QStringLiteral("mac")).has_value());
    EXPECT_FALSE(XPellarEntry::fromRawValue(QStringLiteral("Mac_About")).has_value());
}

TEST(XPellarApp, openPageIsOnTheProductionSite)
{
    EXPECT_EQ(PellarApp::bundleID(), QStringLiteral("com.ardenwick.pellar"));
    const QUrl &open = PellarApp::openURL();
    EXPECT_TRUE(open.isValid());
    EXPECT_EQ(open.host(), ServerEnvironment::production().siteBase().host());
    EXPECT_TRUE(open.path().endsWith(QLatin1String("/open")));
    // Compares addresses, not values: each call must return a reference to the same stored URL,
    // not to a newly built one.
    EXPECT_EQ(&open, &PellarApp::openURL());
}

TEST(XListing, equalityAndHashCoverPagingFields)
{
    XListing page;
    page.topics = {QStringLiteral("dev")};
    page.nextCursor = QStringLiteral("c+1");
    page.hasMore = true;
    // Each copy differs from page in one field, so a field left out of the comparison would make
    // one of the checks below fail. Of the four set entries only the repeated page collapses,
    // which leaves 3.
    auto last = page;
    last.hasMore = false;
    auto missed = page;
    missed.missed = QStringLiteral("ja");
    EXPECT_NE(page, last);
    EXPECT_NE(page, missed);
    EXPECT_EQ((QSet<XListing>{page, last, missed, page}).size(), 3);

    XAuthorPage author{{QStringLiteral("u"), QStringLiteral("N"), QStringLiteral("https://p/u/n")}, {}, {}, false};
    auto more = author;
    // Only the cursor is changed here, so it must count in the comparison by itself.
    more.nextCursor = QStringLiteral("next");
    EXPECT_NE(author, more);
    EXPECT_EQ((QSet<XAuthorPage>{author, more, author}).size(), 2);
}

} // namespace
