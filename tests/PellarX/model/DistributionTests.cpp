/*
 * Checks how two version numbers are compared and how a release is read from JSON. Pairs of
 * versions run through one parameterised test, so a wrong answer for one pair doesn't hide the
 * others. The plain tests then cover what a release needs to be accepted and what the running
 * version reports about itself.
 */
#include <PellarX/model/Distribution.h>

#include <PellarKit/client/DecodingError.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace PellarX;

namespace {

// newer is the expected answer to whether candidate is strictly above current, so equal versions
// expect false.
struct VersionCase {
    const char *candidate;
    const char *current;
    bool newer;
};

class DistributionIsNewer : public ::testing::TestWithParam<VersionCase> { };

TEST_P(DistributionIsNewer, comparesDottedNumbers)
{
    const auto &c = GetParam();
    EXPECT_EQ(Distribution::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer)
        << c.candidate << " against " << c.current;
}

// Parts compare as numbers, not text: 1.2.10 is above 1.2.9 since 10 > 9. Missing parts count as
// 0, so 1.2 and 1.2.0 are equal in both directions. Empty parts are dropped: 1..2 reads as 1.2,
// which is above 1.1, while 1.0.2 would not be.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistributionIsNewer,
    ::testing::Values(VersionCase{"1.2.10", "1.2.9", true}, VersionCase{"1.10", "1.9", true},
                      VersionCase{"1.2", "1.2.0", false}, VersionCase{"1.2.0", "1.2", false},
                      VersionCase{"2", "1.9.9", true}, VersionCase{"1.9.9", "2", false},
                      // "3-beta" is no number: the candidate reads as 1.0.
                      VersionCase{"1.3-beta", "1.2", false}, VersionCase{"b7", "1", false}, VersionCase{"", "0", false},
                      VersionCase{"", "", false}, VersionCase{"1..2", "1.1", true}, VersionCase{".1.", "0.9", true},
                      VersionCase{"-1", "0", false}, VersionCase{"+2", "1", true}, VersionCase{"007", "7", false},
                      VersionCase{"1.08", "1.7", true}, VersionCase{"+", "0", false}, VersionCase{"1.-", "1.0", false},
                      // Out of 64 bits counts as 0; the largest value still counts.
                      VersionCase{"9223372036854775808", "1", false},
                      VersionCase{"9223372036854775807", "9223372036854775806", true},
                      VersionCase{"-9223372036854775808", "-9223372036854775807", false},
                      VersionCase{"0", "-9223372036854775808", true}, VersionCase{"1.2", "1.2", false}));

TEST(DistributionRelease, needsAVersionAndAUrl)
{
    // The numeric notes field has the wrong type on purpose: it must not make the release fail.
    const auto release = Distribution::Release::fromJson(
        nlohmann::json::parse(R"({"version": "2.0", "url": "https://pellar.example/get", "notes": 3})"));
    EXPECT_EQ(release.version, QStringLiteral("2.0"));
    EXPECT_EQ(release.url, QUrl(QStringLiteral("https://pellar.example/get")));

    // In order: no url, no version, a version that is a number rather than text, and a url that
    // does not parse.
    for (const char *bad : {R"({"version": "2.0"})", R"({"url": "https://pellar.example/get"})",
                            R"({"version": 2, "url": "https://pellar.example/get"})",
                            R"({"version": "2.0", "url": "http://exa mple.com/%zz"})"}) {
        EXPECT_THROW(Distribution::Release::fromJson(nlohmann::json::parse(bad)), PellarKit::DecodingError) << bad;
    }
}

TEST(DistributionRelease, theRunningVersionIsTheProjects)
{
    EXPECT_FALSE(Distribution::currentVersion().isEmpty());
    EXPECT_FALSE(Distribution::isNewer(Distribution::currentVersion(), Distribution::currentVersion()));
}

} // namespace
