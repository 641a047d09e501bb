#include "PellarKit/client/ServerEnvironment.h"
#include "PellarKit/client/TokenStore.h"

#include "QtPrinters.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <thread>

using PellarKit::ServerEnvironment;
namespace TokenStore = PellarKit::TokenStore;
using Storage = TokenStore::Storage;

namespace PellarKit::TokenStore {
[[maybe_unused]] static void PrintTo(Storage storage, std::ostream *out)
{
    *out << (storage == Storage::Secure ? "Secure" : "MemoryOnly");
}
} // namespace PellarKit::TokenStore

namespace {

const QString serviceText = QStringLiteral("com.ardenwick.Vossrel.session");

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

ServerEnvironment local(const QString &apiBase)
{
    return ServerEnvironment(text("Local"), QUrl(apiBase), ServerEnvironment::test().siteBase(), text("pellar"));
}

ServerEnvironment local(const char *apiBase) { return local(text(apiBase)); }

// secret-tool, a separate client of the same Secret Service: it sees the item
// identity from outside and proves that nothing is cached in this process.
class SecretTool final {
public:
    static bool available() { return !QStandardPaths::findExecutable(text("secret-tool")).isEmpty(); }

    static std::optional<QString> lookup(const QString &account)
    {
        const auto [code, output] = run({text("lookup"), text("service"), serviceText, text("account"), account});
        if (code != 0)
            return std::nullopt;
        return QString::fromUtf8(output);
    }

    // Every item of this service and account, as secret-tool describes them.
    static QStringList items(const QString &account)
    {
        const auto [code, output]
            = run({text("search"), text("--all"), text("service"), serviceText, text("account"), account});
        QStringList described;
        for (const QString &line : QString::fromUtf8(output).split(u'\n')) {
            if (line.startsWith(u'['))
                described << QString();
            else if (!described.isEmpty())
                described.last() += line + u'\n';
        }
        return described;
    }

    // The object paths of those items, in secret-tool's order.
    static QStringList paths(const QString &account)
    {
        const auto [code, output]
            = run({text("search"), text("--all"), text("service"), serviceText, text("account"), account});
        QStringList found;
        for (const QString &line : QString::fromUtf8(output).split(u'\n')) {
            if (line.startsWith(u'[') && line.endsWith(u']'))
                found << line.mid(1, line.size() - 2);
        }
        return found;
    }

    static void store(const QString &account, const QString &secret, const QStringList &extraAttributes = {})
    {
        QStringList arguments{text("store"), text("--label=Other client")};
        arguments << extraAttributes << text("service") << serviceText << text("account") << account;
        ASSERT_EQ(run(arguments, secret.toUtf8()).first, 0);
    }

    static void clear(const QString &account)
    {
        run({text("clear"), text("service"), serviceText, text("account"), account});
    }

private:
    static std::pair<int, QByteArray> run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(text("secret-tool"), arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished())
            return {-1, {}};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
    }
};

// Runs against the Secret Service on the session bus. Each test files its
// tokens under hosts of its own (test name and process id), so tests running
// in parallel, other suites' sign-ins on the same bus (loopback, production)
// and a desktop's own keyring never meet; everything is cleared afterwards.
class TokenStoreKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("PELLAR_EXPECT_NO_SECRET_SERVICE"))
            GTEST_SKIP() << "this run has no Secret Service on purpose";
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_unique = QStringLiteral("t%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(qHash(QByteArray(info->name())), 0, 16);
        hostA = track(local(QStringLiteral("https://api-a.%1.invalid").arg(m_unique)));
        hostB = track(local(QStringLiteral("https://api-b.%1.invalid").arg(m_unique)));
        // A store, not only a lookup: a service that answers lookups but has no
        // unlocked collection to store into cannot hold a sign-in either.
        TokenStore::write(text("probe"), hostA);
        if (TokenStore::storage() != Storage::Secure)
            GTEST_SKIP() << "No usable Secret Service on the session bus. Run the tests through scripts/test, "
                            "or inside dbus-run-session with an unlocked gnome-keyring.";
    }

    void TearDown() override
    {
        for (const auto &environment : m_used)
            TokenStore::clear(environment);
    }

    ServerEnvironment track(const ServerEnvironment &environment)
    {
        m_used.push_back(environment);
        return environment;
    }

    // A text unique to this test and process, for hosts and socket paths.
    const QString &unique() const { return m_unique; }

    static void requireSecretTool()
    {
        if (!SecretTool::available())
            GTEST_SKIP() << "secret-tool (package libsecret-tools) is needed to look at the keyring from outside";
    }

    ServerEnvironment hostA = local("https://unset.invalid");
    ServerEnvironment hostB = local("https://unset.invalid");

private:
    QString m_unique;
    std::vector<ServerEnvironment> m_used;
};

} // namespace

TEST_F(TokenStoreKeyring, writeReadReplaceAndClear)
{
    TokenStore::clear(hostA);
    EXPECT_EQ(TokenStore::read(hostA), std::nullopt);

    TokenStore::write(text("first-token"), hostA);
    EXPECT_EQ(TokenStore::read(hostA), text("first-token"));

    TokenStore::write(text("second-token"), hostA);
    EXPECT_EQ(TokenStore::read(hostA), text("second-token"));

    TokenStore::clear(hostA);
    EXPECT_EQ(TokenStore::read(hostA), std::nullopt);
    EXPECT_EQ(TokenStore::storage(), Storage::Secure);
}

TEST_F(TokenStoreKeyring, tokenTextRoundTripsAsUtf8)
{
    const QString token = text("t\u00f6k\u20acn \u2713 \U0001F511 end");
    TokenStore::write(token, hostA);
    EXPECT_EQ(TokenStore::read(hostA), token);
}

TEST_F(TokenStoreKeyring, itemIsOneGenericPasswordPerServiceAndHost)
{
    requireSecretTool();
    TokenStore::write(text("first-token"), hostA);
    TokenStore::write(text("second-token"), hostA);

    const QString account = QStringLiteral("api-a.%1.invalid").arg(unique());
    EXPECT_EQ(SecretTool::lookup(account), text("second-token"));
    const QStringList items = SecretTool::items(account);
    ASSERT_EQ(items.size(), 1) << items.join(u'\n').toStdString();
    EXPECT_TRUE(items.first().contains(QStringLiteral("label = Pellar sign-in (%1)").arg(account)))
        << items.first().toStdString();

    TokenStore::clear(hostA);
    EXPECT_EQ(SecretTool::lookup(account), std::nullopt);
}

TEST_F(TokenStoreKeyring, readSeesWhatAnotherClientWroteAndCleared)
{
    requireSecretTool();
    const QString account = hostA.apiBase().host();
    TokenStore::write(text("ours"), hostA);
    ASSERT_EQ(TokenStore::read(hostA), text("ours"));

    SecretTool::store(account, text("theirs"));
    EXPECT_EQ(TokenStore::read(hostA), text("theirs"));

    SecretTool::clear(account);
    EXPECT_EQ(TokenStore::read(hostA), std::nullopt);
}

TEST_F(TokenStoreKeyring, writeReplacesAnItemAnotherClientFiledUnderItsOwnSchema)
{
    requireSecretTool();
    const QString account = hostA.apiBase().host();
    TokenStore::clear(hostA);
    SecretTool::store(account, text("theirs"), {text("xdg:schema"), text("com.example.OtherClient")});
    ASSERT_EQ(TokenStore::read(hostA), text("theirs"));

    TokenStore::write(text("ours"), hostA);
    EXPECT_EQ(TokenStore::read(hostA), text("ours"));
    EXPECT_EQ(SecretTool::items(account).size(), 1);
}

TEST_F(TokenStoreKeyring, replacingAnotherClientsItemKeepsTheOneJustWritten)
{
    requireSecretTool();
    const QString account = hostA.apiBase().host();
    TokenStore::write(text("first"), hostA);
    const QStringList ours = SecretTool::paths(account);
    ASSERT_EQ(ours.size(), 1);

    SecretTool::store(account, text("theirs"), {text("xdg:schema"), text("com.example.OtherClient")});
    ASSERT_EQ(SecretTool::paths(account).size(), 2);
    TokenStore::write(text("second"), hostA);

    // Only the stale duplicate went: the item written stayed where it was,
    // never removed and stored again (a store that then failed would have
    // left nothing).
    EXPECT_EQ(SecretTool::paths(account), ours);
    EXPECT_EQ(TokenStore::read(hostA), text("second"));
    EXPECT_EQ(SecretTool::lookup(account), text("second"));
}

TEST_F(TokenStoreKeyring, productionAndTestHostsKeepSeparateTokens)
{
    // Production and test are filed by their API hosts, which must differ...
    ASSERT_NE(ServerEnvironment::production().apiBase().host(), ServerEnvironment::test().apiBase().host())
        << "the build configured one API host for production and test";
    // ...and environments of different API hosts never share a token. Two
    // stand-ins play the pair, so that real sign-ins of other suites on this
    // bus are left alone; the memory-only test below uses the pair itself.
    const ServerEnvironment production = hostA;
    const ServerEnvironment test = hostB;

    TokenStore::write(text("production-token"), production);
    TokenStore::clear(test);
    EXPECT_EQ(TokenStore::read(test), std::nullopt);
    EXPECT_EQ(TokenStore::read(production), text("production-token"));

    TokenStore::write(text("test-token"), test);
    EXPECT_EQ(TokenStore::read(production), text("production-token"));

    TokenStore::clear(production);
    EXPECT_EQ(TokenStore::read(production), std::nullopt);
    EXPECT_EQ(TokenStore::read(test), text("test-token"));
}

TEST_F(TokenStoreKeyring, localEnvironmentsAreFiledByHostOrWholeAddress)
{
    // The host alone names the item: port, scheme and path do not.
    const QString host = QStringLiteral("local.%1.invalid").arg(unique());
    const ServerEnvironment port1 = track(local(QStringLiteral("http://%1:1111").arg(host)));
    const ServerEnvironment port2 = track(local(QStringLiteral("https://%1:2222/base").arg(host)));
    // Without a host, the whole address does.
    const QString socketA = QStringLiteral("unix:/run/pellar-%1-a.sock").arg(unique());
    const ServerEnvironment addressA = track(local(socketA));
    const ServerEnvironment addressB = track(local(QStringLiteral("unix:/run/pellar-%1-b.sock").arg(unique())));

    TokenStore::write(text("local-token"), port1);
    EXPECT_EQ(TokenStore::read(port2), text("local-token"));

    TokenStore::write(text("socket-a-token"), addressA);
    EXPECT_EQ(TokenStore::read(addressA), text("socket-a-token"));
    EXPECT_EQ(TokenStore::read(addressB), std::nullopt);
    EXPECT_EQ(TokenStore::read(port1), text("local-token"));

    if (SecretTool::available()) {
        EXPECT_EQ(SecretTool::lookup(host), text("local-token"));
        EXPECT_EQ(SecretTool::lookup(socketA), text("socket-a-token"));
    }
}

TEST_F(TokenStoreKeyring, clearWhenNothingIsStoredChangesNothing)
{
    TokenStore::write(text("kept"), hostB);
    TokenStore::clear(hostA);
    TokenStore::clear(hostA);
    EXPECT_EQ(TokenStore::read(hostA), std::nullopt);
    EXPECT_EQ(TokenStore::read(hostB), text("kept"));
    EXPECT_EQ(TokenStore::storage(), Storage::Secure);
}

// The ctest entry TokenStoreWithoutSecretService runs this with the session
// bus address pointing nowhere.
TEST(NoSecretService, tokensLiveInMemoryForTheProcessAndNeverInAFile)
{
    if (!qEnvironmentVariableIsSet("PELLAR_EXPECT_NO_SECRET_SERVICE"))
        GTEST_SKIP() << "runs only in the ctest entry TokenStoreWithoutSecretService, which has no session bus";
    TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    const ServerEnvironment &production = ServerEnvironment::production();
    const ServerEnvironment &test = ServerEnvironment::test();

    EXPECT_EQ(TokenStore::read(production), std::nullopt);
    ASSERT_EQ(TokenStore::storage(), Storage::MemoryOnly);

    const QString secret = text("memory-only-secret-4f1c");
    TokenStore::write(text("first"), production);
    TokenStore::write(secret, production);
    TokenStore::write(text("test-token"), test);
    EXPECT_EQ(TokenStore::read(production), secret);
    EXPECT_EQ(TokenStore::read(test), text("test-token"));
    // Hosts apart from both predefined ones, whatever the build configured.
    EXPECT_EQ(TokenStore::read(local("http://tokenstore-local.invalid:9")), std::nullopt);
    TokenStore::write(text("local-token"), local("http://tokenstore-local.invalid:9"));
    EXPECT_EQ(TokenStore::read(local("https://tokenstore-local.invalid:10")), text("local-token"));
    EXPECT_EQ(TokenStore::read(local("unix:/run/pellar.sock")), std::nullopt);

    TokenStore::clear(test);
    TokenStore::clear(test);
    EXPECT_EQ(TokenStore::read(test), std::nullopt);
    EXPECT_EQ(TokenStore::read(production), secret);
    EXPECT_EQ(TokenStore::storage(), Storage::MemoryOnly);

    // Calls from several threads keep each host's token apart.
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &mismatches] {
            const QByteArray base = "https://thread-" + QByteArray::number(t) + ".invalid";
            const ServerEnvironment e = local(base.constData());
            for (int i = 0; i < 50; ++i) {
                const QString token = QStringLiteral("t%1-%2").arg(t).arg(i);
                TokenStore::write(token, e);
                if (TokenStore::read(e) != token)
                    ++mismatches[t];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
    }
}
