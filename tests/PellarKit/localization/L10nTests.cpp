/*
 * Pins down text lookup, placeholder filling, counted texts, the language override and the mapping
 * of language tags. The fixture writes small JSON tables into two temporary folders, points L10n
 * at them and selects English, so its tests start from the same state. The current language and
 * the table folders outlive a single test, which is why the fixture and the notification test put
 * English back at the end. The AppLanguage tests only call value functions, and the last test
 * looks straight into the Qt resource folder.
 */
#include <PellarKit/localization/L10n.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using PellarKit::AppLanguage;
using PellarKit::L;
using PellarKit::tn;
namespace L10n = PellarKit::L10n;

namespace {

// A failed open returns from this helper only, so SetUp goes on to its next table. The text is
// written up to its terminating zero, and the file is closed when it goes out of scope.
void writeFile(const QString &path, const char *text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Tables of our own in a temporary folder pair, so lookups do not depend on
// the shipped texts. The shipped folders come back afterwards.
class L10nTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString fw = m_framework.path();
        const QString app = m_application.path();
        // English has no "shared", so an English lookup of it gives back the key. The override
        // test relies on that to tell English from German.
        writeFile(fw + QStringLiteral("/common.en.json"),
                  R"({"greet":"Hello, {name}","only.en":"English only","reads.count":"{n} reads in {days} days",)"
                  R"("reads.count.one":"One read in {days} days","fw.only":"framework","files":"{n} files"})");
        writeFile(fw + QStringLiteral("/a.de.json"), R"({"greet":"Hallo A","shared":"a"})");
        // Has the keys of a.de.json with other values, so a lookup shows which of the two files
        // won. It must not gain a "reads.count.one", because the counted test needs German to lack
        // it.
        writeFile(fw + QStringLiteral("/b.de.json"),
                  R"({"greet":"Hallo, {name}","shared":"b","reads.count":"{n} mal"})");
        writeFile(fw + QStringLiteral("/c.de.json"), R"({"broken":1,"shared":"c"})");
        // Valid JSON, but the root is an array, so French is left with e.fr.json and the English
        // fallback.
        writeFile(fw + QStringLiteral("/d.fr.json"), R"(["not","an","object"])");
        writeFile(fw + QStringLiteral("/e.fr.json"), R"({"files":"{n} fichiers","files.one":"{n} fichier"})");
        // The ".one" text is a trap: Japanese has to keep using "files" even for a count of 1.
        writeFile(fw + QStringLiteral("/f.ja.json"), R"({"files":"{n} 件","files.one":"ひとつ"})");
        // This file and the one in the subfolder would change the German greeting if the .json
        // ending were ignored or folders were searched recursively.
        writeFile(fw + QStringLiteral("/nested.de"), R"({"greet":"wrong extension"})");
        QDir(fw).mkdir(QStringLiteral("sub"));
        writeFile(fw + QStringLiteral("/sub/x.de.json"), R"({"greet":"from a subfolder"})");
        writeFile(app + QStringLiteral("/app.de.json"), R"({"shared":"app"})");
        writeFile(app + QStringLiteral("/de.json"), R"({"fw.only":"never loaded"})");
        // The tables have to be on disk before this call, whether they are read here or at the
        // first lookup.
        L10n::resetForTesting(fw, app);
        L10n::setLanguage(AppLanguage::en);
    }

    void TearDown() override
    {
        // The temporary folders are deleted with the fixture's members, after TearDown, so L10n
        // has to be pointed elsewhere before that.
        L10n::resetForTesting(QStringLiteral(":/pellarkit/i18n"), QStringLiteral(":/"));
        L10n::setLanguage(AppLanguage::en);
    }

    QTemporaryDir m_framework;
    QTemporaryDir m_application;
};

struct LookupCase {
    AppLanguage language;
    const char *key;
    const char *expected;
};

TEST_F(L10nTables, lookupFallsBackToEnglishThenToTheKey)
{
    // "shared" shows the whole precedence: a.de.json says "a", b.de.json replaces it with "b", and
    // the application's "app" beats both. A key found neither in the language nor in English comes
    // back as its own text.
    const LookupCase cases[] = {
        {AppLanguage::de, "greet", "Hallo, {name}"}, // b.de.json is read after a.de.json
        {AppLanguage::de, "shared", "app"}, // the application's table wins
        {AppLanguage::de, "only.en", "English only"}, // missing in German
        {AppLanguage::de, "fw.only", "framework"}, // de.json is not a German table
        {AppLanguage::de, "broken", "broken"}, // c.de.json was skipped whole
        {AppLanguage::fr, "only.en", "English only"}, // the array file contributes nothing
        {AppLanguage::ko, "no.such.key", "no.such.key"},
        {AppLanguage::en, "no.such.key", "no.such.key"},
    };
    for (const auto &c : cases) {
        // The language stays set from row to row, so a row must choose its own before the lookup.
        L10n::setLanguage(c.language);
        EXPECT_EQ(L(c.key), QString::fromUtf8(c.expected)) << c.language.rawValue().toStdString() << " " << c.key;
    }
}

TEST_F(L10nTables, placeholdersAreFilledOnceAndUnknownOnesStay)
{
    EXPECT_EQ(L("greet", {{"name", QStringLiteral("Ada")}}), QStringLiteral("Hello, Ada"));
    // A value that looks like a placeholder is not substituted again.
    EXPECT_EQ(L("greet", {{"name", QStringLiteral("{days}")}, {"days", 3}}), QStringLiteral("Hello, {days}"));
    EXPECT_EQ(L("greet"), QStringLiteral("Hello, {name}"));
    EXPECT_EQ(L("greet", {{"other", 1}}), QStringLiteral("Hello, {name}"));
    // Read from left to right, {a} gives x and {b} gives 2. In {{a}} only the inner {a} is a
    // placeholder, so the outer braces stay, and the lone brace at the end is copied as it is.
    EXPECT_EQ(L10n::substitute(QStringLiteral("{a}{b}{{a}}{"), {{"a", QStringLiteral("x")}, {"b", 2}}),
              QStringLiteral("x2{x}{"));
    // The key itself is substituted when it is the result.
    EXPECT_EQ(L("missing {n}", {{"n", 4}}), QStringLiteral("missing 4"));
}

struct CountCase {
    AppLanguage language;
    std::int64_t n;
    const char *expected;
};

TEST_F(L10nTables, countedLookupUsesTheSingularKeyPerLanguage)
{
    // English takes the singular for 1 only: 0 and -1 use the plain text. Japanese has no
    // "reads.count" here and no singular form, so a count of 1 gets the plain English text.
    const CountCase cases[] = {
        {AppLanguage::en, 1, "One read in 30 days"},
        {AppLanguage::en, 2, "2 reads in 30 days"},
        {AppLanguage::en, 0, "0 reads in 30 days"},
        {AppLanguage::en, -1, "-1 reads in 30 days"},
        // German has only the plain key; the English singular text is used for one.
        {AppLanguage::de, 1, "One read in 30 days"},
        {AppLanguage::de, 5, "5 mal"},
        {AppLanguage::ja, 1, "1 reads in 30 days"},
    };
    for (const auto &c : cases) {
        L10n::setLanguage(c.language);
        // The extra "n" of 99 must lose to the count. German with 5 has to give "5 mal", not "99
        // mal".
        EXPECT_EQ(tn("reads.count", c.n, {{"days", 30}, {"n", 99}}), QString::fromUtf8(c.expected))
            << c.language.rawValue().toStdString() << " n=" << c.n;
    }
    // French counts 0 as singular as well as 1, while -1 takes the plain form.
    L10n::setLanguage(AppLanguage::fr);
    EXPECT_EQ(tn("files", 0), QStringLiteral("0 fichier"));
    EXPECT_EQ(tn("files", 1), QStringLiteral("1 fichier"));
    EXPECT_EQ(tn("files", -1), QStringLiteral("-1 fichiers"));
    L10n::setLanguage(AppLanguage::ja);
    EXPECT_EQ(tn("files", 1), QStringLiteral("1 件"));
}

TEST_F(L10nTables, overrideScopesTheLanguageOfThisThread)
{
    L10n::setLanguage(AppLanguage::de);
    {
        // The override lasts as long as this object, so the braces around it decide where it ends.
        L10n::Override scope(AppLanguage::en);
        EXPECT_EQ(L10n::language(), AppLanguage::en);
        EXPECT_EQ(L10n::override(), AppLanguage::en);
        // German would give "app". Getting the key back proves that lookups follow the override
        // and not the language set above.
        EXPECT_EQ(L("shared"), QStringLiteral("shared"));
        {
            L10n::Override inner(AppLanguage::de);
            EXPECT_EQ(L("shared"), QStringLiteral("app"));
        }
        // The end of the inner scope brings back the outer override instead of clearing it.
        EXPECT_EQ(L10n::language(), AppLanguage::en);
    }
    // With both scopes gone there is no override left, and language() reports the one from
    // setLanguage again.
    EXPECT_EQ(L10n::override(), std::nullopt);
    EXPECT_EQ(L10n::language(), AppLanguage::de);
}

TEST(L10nCurrent, notifiesOnlyOnARealChange)
{
    // English is set before the spy is attached, so a change made by this call is not counted.
    L10n::setLanguage(AppLanguage::en);
    QSignalSpy spy(&L10n::Current::shared(), &L10n::Current::valueChanged);
    L10n::setLanguage(AppLanguage::en);
    EXPECT_EQ(spy.count(), 0);
    L10n::setLanguage(AppLanguage::ja);
    EXPECT_EQ(spy.count(), 1);
    L10n::setLanguage(AppLanguage::ja);
    EXPECT_EQ(spy.count(), 1);
    L10n::setLanguage(AppLanguage::en);
}

// The tags are in order of preference, the most wanted first.
struct MatchCase {
    QStringList tags;
    AppLanguage expected;
};

TEST(AppLanguage, matchingPreferredTags)
{
    // For Chinese a script in the tag beats the region: zh-Hans-HK is Simplified although zh-HK
    // alone is Traditional. Tags of unsupported languages are passed over, so pt-BR followed by
    // FR-ca gives French. An encoding after the region does no harm, but "en.UTF-8" is not
    // recognised as English and the next tag, ja, is taken. An empty list gives English.
    const MatchCase cases[] = {
        {{QStringLiteral("zh-HK")}, AppLanguage::zhHant},
        {{QStringLiteral("zh_TW")}, AppLanguage::zhHant},
        {{QStringLiteral("zh-Hant-CN")}, AppLanguage::zhHant},
        {{QStringLiteral("zh-MO")}, AppLanguage::zhHant},
        {{QStringLiteral("zh")}, AppLanguage::zhHans},
        {{QStringLiteral("zh-Hans-HK")}, AppLanguage::zhHans},
        {{QStringLiteral("zh-SG")}, AppLanguage::zhHans},
        {{QStringLiteral("pt-BR"), QStringLiteral("zh-TW"), QStringLiteral("en")}, AppLanguage::zhHant},
        {{QStringLiteral("pt-BR"), QStringLiteral("FR-ca")}, AppLanguage::fr},
        {{QStringLiteral("de_DE.UTF-8")}, AppLanguage::de},
        {{QStringLiteral("en.UTF-8"), QStringLiteral("ja")}, AppLanguage::ja},
        {{QStringLiteral("de_DE")}, AppLanguage::de},
        {{QStringLiteral("-ja-")}, AppLanguage::ja},
        {{QStringLiteral("")}, AppLanguage::en},
        {{}, AppLanguage::en},
        {{QStringLiteral("it"), QStringLiteral("ko-KR")}, AppLanguage::ko},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppLanguage::matching(c.tags), c.expected) << c.tags.join(QLatin1Char(',')).toStdString();
}

TEST(AppLanguage, resolvingTheStoredChoice)
{
    // Spanish differs from the stored choices below, so a result of es can only come from the
    // system's tags.
    const QStringList system{QStringLiteral("es-MX")};
    EXPECT_EQ(AppLanguage::resolved(QStringLiteral("ko"), system), AppLanguage::ko);
    EXPECT_EQ(AppLanguage::resolved(QStringLiteral("zh-Hant"), system), AppLanguage::zhHant);
    EXPECT_EQ(AppLanguage::resolved(QStringLiteral("system"), system), AppLanguage::es);
    EXPECT_EQ(AppLanguage::resolved(std::nullopt, system), AppLanguage::es);
    // Raw values are compared with their case, so "zh-hans" is an unknown choice and falls through
    // to the system's tags.
    EXPECT_EQ(AppLanguage::resolved(QStringLiteral("zh-hans"), system), AppLanguage::es);
}

TEST(AppLanguage, rawValuesHeadersAndSingulars)
{
    EXPECT_EQ(AppLanguage::allCases().size(), 8u);
    // Guards the stored setting: a raw value that is written out must read back as the same
    // language.
    for (auto language : AppLanguage::allCases())
        EXPECT_EQ(AppLanguage::fromRawValue(language.rawValue()), language);
    EXPECT_EQ(AppLanguage::fromRawValue(QStringLiteral("zh-hans")), std::nullopt);
    EXPECT_EQ(AppLanguage(AppLanguage::en).acceptLanguage(), QStringLiteral("en"));
    // A language other than English, here Simplified Chinese, names English as its second choice
    // with a weight of 0.8.
    EXPECT_EQ(AppLanguage(AppLanguage::zhHans).acceptLanguage(), QStringLiteral("zh-Hans, en;q=0.8"));
    EXPECT_EQ(AppLanguage(AppLanguage::zhHant).endonym(), QStringLiteral("繁體中文"));
    EXPECT_EQ(AppLanguage(AppLanguage::zhHant).locale().script(), QLocale::TraditionalHanScript);
    EXPECT_EQ(AppLanguage(AppLanguage::fr).locale().language(), QLocale::French);
    // These answers drive the choice of ".one" keys: French uses the singular for 0, German does
    // not, and Korean does not even for 1.
    EXPECT_TRUE(AppLanguage(AppLanguage::fr).isSingular(0));
    EXPECT_FALSE(AppLanguage(AppLanguage::de).isSingular(0));
    EXPECT_FALSE(AppLanguage(AppLanguage::ko).isSingular(1));
}

} // namespace

namespace {

TEST(L10nShipped, eachLanguageHasATableInTheLibrary)
{
    // Read directly as a folder, so the result does not depend on the tables L10n has loaded. A
    // missing folder lists no files and fails for each language.
    const QDir folder(QStringLiteral(":/pellarkit/i18n"));
    for (auto language : AppLanguage::allCases()) {
        const auto files = folder.entryList({QStringLiteral("*.") + language.rawValue() + QStringLiteral(".json")});
        EXPECT_FALSE(files.isEmpty()) << language.rawValue().toStdString();
    }
}

} // namespace
