#include "PellarKit/client/Defaults.h"

#include "QtPrinters.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using PellarKit::Defaults;

namespace {

QStringList args(std::initializer_list<const char *> list)
{
    QStringList result{QStringLiteral("reader")};
    for (const char *a : list)
        result << QString::fromUtf8(a);
    return result;
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString file(const char *name) const { return home.path() + u'/' + QString::fromUtf8(name); }

    TemporaryHome home;
};

} // namespace

struct ArgumentCase {
    const char *label;
    QStringList arguments;
    QHash<QString, QString> expected;
};

TEST(DefaultsArguments, argumentDomainTakesDashKeyValuePairs)
{
    using H = QHash<QString, QString>;
    const std::vector<ArgumentCase> cases{
        {"pairs", args({"-API_ENV", "test", "-API_BASE_URL", "http://127.0.0.1:9"}),
         H{{QStringLiteral("API_ENV"), QStringLiteral("test")},
           {QStringLiteral("API_BASE_URL"), QStringLiteral("http://127.0.0.1:9")}}},
        {"key without value at the end", args({"-API_ENV"}), H{}},
        {"key followed by a key", args({"-flag", "-API_ENV", "test"}),
         H{{QStringLiteral("API_ENV"), QStringLiteral("test")}}},
        {"negative number is a value", args({"-offset", "-1"}), H{{QStringLiteral("offset"), QStringLiteral("-1")}}},
        {"long options and loose words are skipped", args({"--gtest_brief=1", "file.md", "-API_ENV", "test"}),
         H{{QStringLiteral("API_ENV"), QStringLiteral("test")}}},
        {"empty value counts", args({"-API_BASE_URL", ""}), H{{QStringLiteral("API_BASE_URL"), QString()}}},
        {"program name is never a key", QStringList{QStringLiteral("-API_ENV"), QStringLiteral("test")}, H{}},
        {"last of a repeated key wins", args({"-k", "1", "-k", "2"}), H{{QStringLiteral("k"), QStringLiteral("2")}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Defaults::argumentDomain(c.arguments), c.expected) << c.label;
}

TEST_F(DefaultsTest, argumentShadowsStoredValueButWritesReachTheFile)
{
    const QString path = file("app.ini");
    Defaults withArgument(path, args({"-API_ENV", "test"}));
    withArgument.set(QStringLiteral("API_ENV"), QStringLiteral("production"));
    ASSERT_TRUE(withArgument.sync());

    EXPECT_EQ(withArgument.string(QStringLiteral("API_ENV")), QStringLiteral("test"));
    EXPECT_EQ(Defaults(path).string(QStringLiteral("API_ENV")), QStringLiteral("production"));

    QFile onDisk(path);
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    EXPECT_TRUE(onDisk.readAll().contains("API_ENV=production"));
}

TEST_F(DefaultsTest, valuesAreSharedBetweenObjectsOnOneFile)
{
    const QString path = file("shared.ini");
    Defaults writer(path);
    Defaults reader(path);
    writer.set(QStringLiteral("app.language"), QStringLiteral("de"));
    EXPECT_EQ(reader.string(QStringLiteral("app.language")), QStringLiteral("de"));

    writer.remove(QStringLiteral("app.language"));
    EXPECT_FALSE(reader.contains(QStringLiteral("app.language")));
    EXPECT_EQ(reader.string(QStringLiteral("app.language")), std::nullopt);
}

TEST_F(DefaultsTest, typedReadersAcceptOnlyWhatTheyCanRead)
{
    struct Case {
        const char *key;
        QVariant stored;
        std::optional<QString> string;
        std::optional<bool> boolean;
        std::optional<double> number;
    };
    const std::vector<Case> cases{
        {"text", QStringLiteral("hello"), QStringLiteral("hello"), std::nullopt, std::nullopt},
        {"yes", QStringLiteral("YES"), QStringLiteral("YES"), true, std::nullopt},
        {"falseText", QStringLiteral("false"), QStringLiteral("false"), false, std::nullopt},
        {"bool", true, QStringLiteral("true"), true, std::nullopt},
        {"int", 17, QStringLiteral("17"), true, 17.0},
        {"zero", 0, QStringLiteral("0"), false, 0.0},
        {"double", 14.5, QStringLiteral("14.5"), true, 14.5},
        {"numberText", QStringLiteral("-2.25"), QStringLiteral("-2.25"), true, -2.25},
        {"list", QStringList{QStringLiteral("a"), QStringLiteral("b")}, std::nullopt, std::nullopt, std::nullopt},
    };
    const QString path = file("typed.ini");
    Defaults writer(path);
    for (const auto &c : cases)
        writer.set(QString::fromUtf8(c.key), c.stored);
    ASSERT_TRUE(writer.sync());
    // Values still held in memory keep their types; a copy of the file is
    // read from disk, where every value is text. Both must read alike.
    const QString copy = file("typed-copy.ini");
    ASSERT_TRUE(QFile::copy(path, copy));

    for (const Defaults &reader : {Defaults(path), Defaults(copy)}) {
        for (const auto &c : cases) {
            const QString key = QString::fromUtf8(c.key);
            EXPECT_EQ(reader.string(key), c.string) << c.key << " in " << reader.filePath().toStdString();
            EXPECT_EQ(reader.boolean(key), c.boolean) << c.key << " in " << reader.filePath().toStdString();
            EXPECT_EQ(reader.number(key), c.number) << c.key << " in " << reader.filePath().toStdString();
        }
        EXPECT_EQ(reader.string(QStringLiteral("missing")), std::nullopt);
        EXPECT_FALSE(reader.value(QStringLiteral("missing")).isValid());
    }
}

TEST_F(DefaultsTest, standardDefaultsLiveUnderTheVendorConfigFolder)
{
    const Defaults standard = Defaults::standard();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(home.path())) << "test mode and the temporary HOME keep this hermetic";
    EXPECT_EQ(standard.filePath(),
              config + QStringLiteral("/ardenwick/") + QCoreApplication::applicationName() + QStringLiteral(".ini"));
}

TEST_F(DefaultsTest, suiteFilePathComesFromTheGroupIdentifier)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(Defaults::suiteFilePath(QStringLiteral("group.com.ardenwick.pellar")),
              config + QStringLiteral("/ardenwick/pellar-shared.ini"));

    for (const char *unusable : {"", "group.", "group.pellar", "group.com..pellar", "group.com.a/b.pellar",
                                 "group.com.ardenwick.../x", "group.com.ardenwick. pellar"}) {
        EXPECT_EQ(Defaults::suiteFilePath(QString::fromUtf8(unusable)), QString()) << unusable;
        EXPECT_FALSE(Defaults::suite(QString::fromUtf8(unusable)).has_value()) << unusable;
    }
}

TEST_F(DefaultsTest, suiteIsAbsentWhenItsFileCannotBeOpened)
{
    const QString path = Defaults::suiteFilePath(QStringLiteral("group.com.ardenwick.pellar"));
    ASSERT_TRUE(Defaults::suite(QStringLiteral("group.com.ardenwick.pellar")).has_value());
    // A folder where the file should be: no process, root included, can open it.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(Defaults::suite(QStringLiteral("group.com.ardenwick.pellar")).has_value());
}
