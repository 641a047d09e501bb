/*
 * Compares the translation tables with the source code, reading both from the source tree on disk.
 * One helper merges the tables of a language into a single map, another collects the keys that the
 * sources pass as string literals to the lookup functions, and a third extracts placeholder names
 * from a text. The first test goes from the code to the English table, the second from the English
 * table to the other languages and back.
 */
#include <PellarKit/localization/AppLanguage.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

// Checks the shipped tables against the sources: every key the code looks up
// literally has an English text, every table has every English key, and a key
// names the same placeholders in all eight languages.
namespace {

using Table = std::map<QString, QString>;

// The build has to define PELLAR_SOURCE_DIR as a string literal, since QStringLiteral accepts
// nothing else.
const QString sourceRoot = QStringLiteral(PELLAR_SOURCE_DIR);

// The table folders of each library, the program's after the libraries'.
const QStringList tableFolders = {QStringLiteral("PellarKit/i18n"), QStringLiteral("PellarX/i18n")};
const QStringList sourceFolders = {QStringLiteral("PellarKit"), QStringLiteral("Scrivlet"), QStringLiteral("PellarX")};

// Merges the files in the order of tableFolders and by name within a folder, so a key that occurs
// twice keeps the value read last. Problems are recorded with EXPECT because ASSERT cannot be used
// in a function that returns a value.
Table readTables(const QString &language)
{
    Table table;
    for (const auto &folder : tableFolders) {
        QDir dir(sourceRoot + QLatin1Char('/') + folder);
        const auto names
            = dir.entryList({QStringLiteral("*.") + language + QStringLiteral(".json")}, QDir::Files, QDir::Name);
        for (const auto &name : names) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            // The last argument turns exceptions off. Malformed input, such as the empty bytes of
            // a file that did not open, gives a discarded value that fails the object check below.
            const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            EXPECT_TRUE(json.is_object()) << name.toStdString() << " is not a JSON object";
            if (!json.is_object())
                continue;
            for (const auto &[key, value] : json.items()) {
                EXPECT_TRUE(value.is_string()) << name.toStdString() << ": " << key;
                // EXPECT does not stop the loop, and get would throw for a value that is not a
                // string.
                if (value.is_string())
                    table[QString::fromStdString(key)] = QString::fromStdString(value.get<std::string>());
            }
        }
    }
    return table;
}

// Returns a set, so a translation may reorder or repeat placeholders. "{n} reads in {days} days"
// gives days and n.
std::set<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{([A-Za-z0-9_]+)\})"));
    std::set<QString> names;
    for (const auto &match : pattern.globalMatch(text))
        names.insert(match.captured(1));
    return names;
}

std::set<QString> literalKeysInSources()
{
    // The closing quote must be followed by a comma or a parenthesis, so a literal that is only
    // the first part of a joined key is not collected. The word boundary keeps out longer names
    // that merely end in L or tn. The pattern contains a parenthesis followed by a quote, hence
    // the "re" delimiter of the raw string.
    static const QRegularExpression lookup(
        QStringLiteral(R"re((?:\bL|\btn|L10n::text|L10n::counted)\(\s*(?:u8?)?"([a-z][A-Za-z0-9_.\-]*)"\s*[,)])re"));
    std::set<QString> keys;
    for (const auto &folder : sourceFolders) {
        QDirIterator it(sourceRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : lookup.globalMatch(text))
                keys.insert(match.captured(1));
        }
    }
    return keys;
}

TEST(LocalisationTables, everyLiteralKeyHasAnEnglishText)
{
    const auto english = readTables(QStringLiteral("en"));
    const auto keys = literalKeysInSources();
    // Plain and counted lookups end up in the same set, so either the key itself or its ".one"
    // form is accepted.
    for (const auto &key : keys)
        EXPECT_TRUE(english.contains(key) || english.contains(key + QStringLiteral(".one")))
            << "no English text for \"" << key.toStdString() << "\"";
}

TEST(LocalisationTables, allEightTablesHaveEveryKeyWithTheSamePlaceholders)
{
    const auto english = readTables(QStringLiteral("en"));
    for (auto language : PellarKit::AppLanguage::allCases()) {
        const auto table = readTables(language.rawValue());
        // Decides whether a missing ".one" key is allowed. It is false for Korean, for example.
        const bool hasSingular = language.isSingular(1);
        for (const auto &[key, text] : english) {
            const bool singularVariant = key.endsWith(QStringLiteral(".one"));
            auto found = table.find(key);
            if (found == table.end()) {
                // Languages without a singular form need no ".one" variants.
                EXPECT_TRUE(singularVariant && !hasSingular)
                    << language.rawValue().toStdString() << " lacks \"" << key.toStdString() << "\"";
                // There is no text to compare, and found must not be dereferenced here.
                continue;
            }
            auto expected = placeholders(text);
            auto actual = placeholders(found->second);
            // "One read in {days} days" and "{n} read in {days} days" both come down to days, so
            // they count as equal.
            if (singularVariant) {
                // A singular text may spell the count out instead of printing it.
                expected.erase(QStringLiteral("n"));
                actual.erase(QStringLiteral("n"));
            }
            EXPECT_EQ(actual, expected) << language.rawValue().toStdString() << " \"" << key.toStdString()
                                        << "\" names other placeholders than English";
        }
        // The loop above starts from the English keys and cannot see extra ones, such as a key
        // left behind after a rename.
        for (const auto &[key, text] : table)
            EXPECT_TRUE(english.contains(key))
                << language.rawValue().toStdString() << " has \"" << key.toStdString() << "\" that English lacks";
    }
}

} // namespace
