#include "PellarKit/client/Defaults.h"
#include "PellarKit/client/ServerEnvironment.h"

#include "QtPrinters.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using PellarKit::Defaults;
using PellarKit::ServerEnvironment;
using FileLink = ServerEnvironment::FileLink;

namespace {

QUrl url(const char *text) { return QUrl(QString::fromUtf8(text)); }

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// A site of fixed addresses, so that link expectations do not depend on the
// deployment addresses the build was configured with.
const ServerEnvironment site(text("Site"), url("https://api.pellar.example"), url("https://pellar.example"),
                             text("pellar"));

struct ChoiceCase {
    const char *label;
    std::vector<const char *> arguments;
    std::vector<std::pair<const char *, const char *>> stored;
    enum { Production, Test, Local } expected;
    const char *localBase = nullptr;
};

} // namespace

TEST(ServerEnvironmentChoice, launchArgumentsPickTheEnvironment)
{
    const std::vector<ChoiceCase> cases{
        {"nothing set", {}, {}, ChoiceCase::Production},
        {"API_ENV test", {"-API_ENV", "test"}, {}, ChoiceCase::Test},
        {"API_ENV is case-sensitive", {"-API_ENV", "Test"}, {}, ChoiceCase::Production},
        {"other API_ENV", {"-API_ENV", "staging"}, {}, ChoiceCase::Production},
        {"base URL wins over API_ENV",
         {"-API_BASE_URL", "http://127.0.0.1:8080", "-API_ENV", "test"},
         {},
         ChoiceCase::Local,
         "http://127.0.0.1:8080"},
        {"base URL alone",
         {"-API_BASE_URL", "https://dev.pellar.example/base"},
         {},
         ChoiceCase::Local,
         "https://dev.pellar.example/base"},
        {"unparsable base URL is ignored",
         {"-API_BASE_URL", "http://exa mple", "-API_ENV", "test"},
         {},
         ChoiceCase::Test},
        {"unparsable base URL alone", {"-API_BASE_URL", "http://[::1"}, {}, ChoiceCase::Production},
        {"empty base URL", {"-API_BASE_URL", ""}, {}, ChoiceCase::Production},
        {"stored setting counts", {}, {{"API_ENV", "test"}}, ChoiceCase::Test},
        {"argument shadows stored setting", {"-API_ENV", "production"}, {{"API_ENV", "test"}}, ChoiceCase::Production},
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int n = 0;
    for (const auto &c : cases) {
        QStringList arguments{text("reader")};
        for (const char *a : c.arguments)
            arguments << text(a);
        Defaults defaults(folder.filePath(QString::number(++n) + text(".ini")), arguments);
        for (const auto &[key, value] : c.stored)
            defaults.set(text(key), text(value));

        const ServerEnvironment chosen = ServerEnvironment::fromLaunchArguments(defaults);
        switch (c.expected) {
        case ChoiceCase::Production:
            EXPECT_EQ(chosen, ServerEnvironment::production()) << c.label;
            break;
        case ChoiceCase::Test:
            EXPECT_EQ(chosen, ServerEnvironment::test()) << c.label;
            break;
        case ChoiceCase::Local:
            EXPECT_EQ(chosen,
                      ServerEnvironment(text("Local"), url(c.localBase), ServerEnvironment::test().siteBase(),
                                        text("pellar")))
                << c.label;
            break;
        }
    }
}

TEST(ServerEnvironmentValues, predefinedEnvironmentsAreWellFormedAndDistinct)
{
    const ServerEnvironment &production = ServerEnvironment::production();
    const ServerEnvironment &test = ServerEnvironment::test();
    EXPECT_EQ(&production, &ServerEnvironment::production()) << "built once";
    EXPECT_EQ(production.name(), text("Production"));
    EXPECT_EQ(test.name(), text("Test"));
    for (const ServerEnvironment *e : {&production, &test}) {
        EXPECT_EQ(e->appID(), text("pellar"));
        for (const QUrl &base : {e->apiBase(), e->siteBase()}) {
            EXPECT_TRUE(base.isValid()) << base.toString().toStdString();
            EXPECT_FALSE(base.host().isEmpty()) << base.toString().toStdString();
        }
    }
    EXPECT_NE(production, test);
}

TEST(ServerEnvironmentValues, equalityLooksAtAllFourFields)
{
    const ServerEnvironment copy = site;
    EXPECT_EQ(copy, site);
    const std::vector<ServerEnvironment> variants{
        ServerEnvironment(text("Other"), site.apiBase(), site.siteBase(), site.appID()),
        ServerEnvironment(site.name(), url("https://api2.pellar.example"), site.siteBase(), site.appID()),
        ServerEnvironment(site.name(), site.apiBase(), url("https://www.pellar.example"), site.appID()),
        ServerEnvironment(site.name(), site.apiBase(), site.siteBase(), text("notes")),
    };
    for (const auto &v : variants)
        EXPECT_NE(v, site) << v.name().toStdString() << " " << v.appID().toStdString();
}

TEST(ServerEnvironmentValues, onlyProductionIsProduction)
{
    const ServerEnvironment &production = ServerEnvironment::production();
    const ServerEnvironment copy = production;
    const ServerEnvironment renamed(text("Local"), production.apiBase(), production.siteBase(), production.appID());
    const ServerEnvironment local(text("Local"), url("http://127.0.0.1:8080"), ServerEnvironment::test().siteBase(),
                                  text("pellar"));

    EXPECT_TRUE(copy.isProduction());
    EXPECT_FALSE(ServerEnvironment::test().isProduction());
    EXPECT_FALSE(local.isProduction());
    EXPECT_FALSE(renamed.isProduction());

    EXPECT_EQ(copy.loginCommand(), text("pellar login"));
    EXPECT_EQ(ServerEnvironment::test().loginCommand(), text("pellar login --test"));
    EXPECT_EQ(local.loginCommand(), text("pellar login --test"));
}

TEST(ServerEnvironmentValues, hostTextIsHostAndExplicitPort)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"https://api.pellar.example", "api.pellar.example"},
        {"https://api.pellar.example/v2/", "api.pellar.example"},
        {"http://127.0.0.1:8080", "127.0.0.1:8080"},
        {"https://api.pellar.example:443", "api.pellar.example:443"},
        {"http://[::1]:9000", "::1:9000"},
        {"unix:/run/pellar.sock", ""},
        {"file:///srv/pellar", ""},
    };
    for (const auto &[base, expected] : cases) {
        const ServerEnvironment e(text("Local"), url(base), site.siteBase(), text("pellar"));
        EXPECT_EQ(e.hostText(), text(expected)) << base;
    }
}

TEST(ServerEnvironmentLinks, siteLinksAppendToTheSiteBase)
{
    const QString uuid = text("0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b");
    const std::vector<std::pair<QUrl, const char *>> cases{
        {site.fileURL(uuid), "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b"},
        {site.shareURL(text("Xy_9-z")), "https://pellar.example/s/Xy_9-z"},
        {site.publishURL(uuid), "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/publish"},
        {site.rulesURL(), "https://pellar.example/rules"},
        {site.deleteAccountURL(), "https://pellar.example/settings#delete"},
        // What cannot stand in a path is encoded; "/" still separates segments.
        {site.fileURL(text("a b?c#d%")), "https://pellar.example/a/a%20b%3Fc%23d%25"},
        {site.shareURL(text("one/two")), "https://pellar.example/s/one/two"},
    };
    for (const auto &[built, expected] : cases)
        EXPECT_EQ(built.toString(QUrl::FullyEncoded), text(expected));

    EXPECT_EQ(site.deleteAccountURL().fragment(), text("delete"));
    EXPECT_EQ(site.deleteAccountURL().path(), text("/settings"));

    for (const char *base : {"https://pellar.example/base", "https://pellar.example/base/"}) {
        const ServerEnvironment nested(text("Site"), site.apiBase(), url(base), text("pellar"));
        EXPECT_EQ(nested.rulesURL().toString(), text("https://pellar.example/base/rules")) << base;
    }

    const ServerEnvironment &production = ServerEnvironment::production();
    EXPECT_EQ(production.fileURL(uuid).toString(QUrl::FullyEncoded),
              production.siteBase().toString(QUrl::FullyEncoded) + text("/a/") + uuid);
}

TEST(ServerEnvironmentLinks, installCommandsUseTheSiteAddress)
{
    EXPECT_EQ(site.installCommand(), text("curl -fsSL https://pellar.example/install.sh | sh"));
    EXPECT_EQ(site.installCommandWindows(), text("irm https://pellar.example/install.ps1 | iex"));
}

TEST(ServerEnvironmentLinks, claudeConnectorURLCarriesTheConnector)
{
    const QString mcp = text("https://mcp.pellar.example/v1/mcp?key=a&b=c+d e");
    struct Case {
        const ServerEnvironment *environment;
        const char *connectorName;
    };
    for (const auto &c :
         {Case{&ServerEnvironment::production(), "Pellar"}, Case{&ServerEnvironment::test(), "Pellar (test)"}}) {
        const std::optional<QUrl> link = c.environment->claudeConnectorURL(mcp);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->scheme(), text("https"));
        EXPECT_FALSE(link->host().isEmpty());
        EXPECT_TRUE(link->path().endsWith(text("/customize/connectors"))) << link->path().toStdString();

        const QList<std::pair<QString, QString>> expected{
            {text("modal"), text("add-custom-connector")},
            {text("connectorName"), text(c.connectorName)},
            {text("connectorUrl"), mcp},
        };
        EXPECT_EQ(QUrlQuery(*link).queryItems(QUrl::FullyDecoded), expected);
        // The MCP address's own "&", "=" and "+" must not split or re-read the query.
        EXPECT_FALSE(link->query(QUrl::FullyEncoded).contains(text("key=a&b")));
        EXPECT_TRUE(link->query(QUrl::FullyEncoded).contains(text("c%2Bd")));
    }
}

struct FileLinkCase {
    const char *name;
    const char *link;
    std::optional<FileLink> expected;
};

namespace PellarKit {
// Internal linkage keeps this printer from meeting one of another test file.
[[maybe_unused]] static void PrintTo(const ServerEnvironment::FileLink &link, std::ostream *out)
{
    *out << "{" << link.id.toStdString() << (link.publish ? ", publish}" : "}");
}
[[maybe_unused]] static void PrintTo(const ServerEnvironment &e, std::ostream *out)
{
    *out << e.name().toStdString() << " " << e.apiBase().toString().toStdString() << " "
         << e.siteBase().toString().toStdString() << " " << e.appID().toStdString();
}
} // namespace PellarKit

void PrintTo(const FileLinkCase &c, std::ostream *out) { *out << c.name; }

class ServerEnvironmentFileLink : public ::testing::TestWithParam<FileLinkCase> { };

TEST_P(ServerEnvironmentFileLink, recognisesNoteLinksOnTheSite)
{
    EXPECT_EQ(site.fileLink(url(GetParam().link)), GetParam().expected) << GetParam().link;
}

namespace {
const FileLink note{text("0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b"), false};
const FileLink publishing{text("0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b"), true};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, ServerEnvironmentFileLink,
    ::testing::Values(
        FileLinkCase{"upperCaseUuidGivesLowerCaseId", "https://pellar.example/a/0F8E2C1A-4B6D-4E8F-9A0B-1C2D3E4F5A6B",
                     note},
        FileLinkCase{"publishPage", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/publish",
                     publishing},
        FileLinkCase{"schemePortQueryAndFragmentIgnored",
                     "http://pellar.example:8443/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b?x=1#top", note},
        FileLinkCase{"trailingSlash", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/", note},
        FileLinkCase{"otherThirdSegment", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/edit",
                     std::nullopt},
        FileLinkCase{"publishIsCaseSensitive", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/Publish",
                     std::nullopt},
        FileLinkCase{"fourSegments", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b/publish/more",
                     std::nullopt},
        FileLinkCase{"shareLink", "https://pellar.example/s/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b", std::nullopt},
        FileLinkCase{"notAUuid", "https://pellar.example/a/not-a-uuid", std::nullopt},
        FileLinkCase{"uuidWithoutDashes", "https://pellar.example/a/0f8e2c1a4b6d4e8f9a0b1c2d3e4f5a6b", std::nullopt},
        FileLinkCase{"uuidWithNonHexDigit", "https://pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6g",
                     std::nullopt},
        FileLinkCase{"noId", "https://pellar.example/a", std::nullopt},
        FileLinkCase{"prefixedPath", "https://pellar.example/x/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b", std::nullopt},
        FileLinkCase{"otherHost", "https://other.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b", std::nullopt},
        FileLinkCase{"apiHostIsNotTheSite", "https://api.pellar.example/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b",
                     std::nullopt},
        FileLinkCase{"noHost", "/a/0f8e2c1a-4b6d-4e8f-9a0b-1c2d3e4f5a6b", std::nullopt}),
    [](const ::testing::TestParamInfo<FileLinkCase> &info) { return std::string(info.param.name); });
