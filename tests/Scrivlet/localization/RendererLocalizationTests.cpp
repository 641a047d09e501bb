/*
 * Checks where the renderer's texts come from: the table of the chosen language, then the English
 * table, then the English built into the code. The chosen language and the table folder are shared
 * by the whole process. The fixture therefore points the lookup at a temporary folder for each
 * test and puts the default folder back afterwards. The tests of the shipped tables run without
 * the fixture and need that default folder. Language matching and equality are tested on plain
 * values.
 */
#include <Scrivlet/localization/MarkdownRenderLocalization.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
namespace L = Scrivlet::MarkdownRenderLocalization;

namespace {

// Ties a table key to the function that looks it up and to the text expected when no table has the
// key.
struct Getter {
    const char16_t *key;
    QString (*get)();
    const char16_t *english;
};

// Also serves as the full list of keys for the shipped tables, which must have exactly this many
// entries. A new text needs a row here and an entry in every shipped table.
const Getter getters[] = {
    {u"message.copy", &L::messageCopy, u"Copy response"},
    {u"message.copied", &L::messageCopied, u"Copied"},
    {u"message.retry", &L::messageRetry, u"Try again"},
    {u"message.edit", &L::messageEdit, u"Edit message"},
    {u"reasoning.thinking", &L::reasoningThinking, u"Thinking\u2026"},
    {u"reasoning.completed", &L::reasoningCompleted, u"Thought process"},
    {u"reasoning.duration", &L::reasoningDuration, u"Thought for {seconds}s"},
    {u"code.copy", &L::codeCopy, u"Copy"},
    {u"code.copied", &L::codeCopied, u"Copied"},
    {u"code.copyFailed", &L::codeCopyFailed, u"Copy failed"},
    {u"diagram.failed", &L::diagramFailed, u"This diagram couldn't be drawn. Here is its source."},
    {u"preview.share", &L::previewShare, u"Share"},
    {u"preview.copyImage", &L::previewCopyImage, u"Copy Image"},
    {u"preview.saveImage", &L::previewSaveImage, u"Save Image\u2026"},
    {u"preview.loading", &L::previewLoading, u"Loading image\u2026"},
    {u"preview.loadFailed", &L::previewLoadFailed, u"This image couldn't be loaded."},
    {u"preview.saveFailed", &L::previewSaveFailed, u"The image couldn't be saved."},
};

// Compared as a whole with availableLanguages(), so the order counts and must stay sorted.
const QStringList shippedLanguages{u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"ja"_s, u"ko"_s, u"zh-Hans"_s, u"zh-Hant"_s};

// Gives an empty object when the file cannot be opened or holds no JSON object, so the caller's
// checks of size and keys fail instead.
QJsonObject readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Each test brings its own folder of tables and leaves the shipped ones in
// place afterwards.
class RendererLocalizationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        L::resetForTesting(folder.path());
    }
    // GoogleTest runs this even after a fatal failure in the test body, so later tests do not
    // inherit the temporary folder.
    void TearDown() override { L::resetForTesting(L::defaultTableFolder()); }

    // Replaces any earlier table for the same code. The file is closed when the function returns,
    // so a lookup that follows reads complete contents. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void writeTable(const QString &code, const QJsonObject &entries)
    {
        QFile file(QDir(folder.path()).filePath(u"render.%1.json"_s.arg(code)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(entries).toJson());
    }

    // GoogleTest creates a new fixture object for each test, so no table carries over from one to
    // the next.
    QTemporaryDir folder;
};

} // namespace

TEST_F(RendererLocalizationTests, withoutTablesEveryTextIsItsBuiltInEnglish)
{
    // The first entry is read while the list is being built, before the loop changes the language,
    // so it is the one in force after the reset.
    for (const auto &language :
         {L::language(), MarkdownRenderLanguage::simplifiedChinese(), MarkdownRenderLanguage::custom(u"de"_s)}) {
        L::setLanguage(language);
        for (const auto &g : getters)
            EXPECT_EQ(g.get(), QString::fromUtf16(g.english)) << QString::fromUtf16(g.key).toStdString();
    }
    EXPECT_TRUE(L::reasoningThinking().endsWith(QChar(0x2026)));
    EXPECT_TRUE(L::availableLanguages().isEmpty());
}

TEST_F(RendererLocalizationTests, languageStartsAutomatic)
{
    EXPECT_EQ(L::language(), MarkdownRenderLanguage::automatic());
}

TEST_F(RendererLocalizationTests, textsComeFromTheChosenLanguageThenEnglishThenBuiltIn)
{
    // "Copied!" differs on purpose from the built-in "Copied", so the result shows which of the
    // two sources answered. The key code.copyFailed is in neither table and must reach the
    // built-in text.
    writeTable(u"en"_s, {{u"code.copy"_s, u"Copy code"_s}, {u"code.copied"_s, u"Copied!"_s}});
    writeTable(u"zh-Hans"_s, {{u"code.copy"_s, u"复制"_s}});

    L::setLanguage(MarkdownRenderLanguage::english());
    EXPECT_EQ(L::codeCopy(), u"Copy code"_s);
    EXPECT_EQ(L::codeCopyFailed(), u"Copy failed"_s);

    L::setLanguage(MarkdownRenderLanguage::simplifiedChinese());
    EXPECT_EQ(L::codeCopy(), u"复制"_s);
    EXPECT_EQ(L::codeCopied(), u"Copied!"_s);
    EXPECT_EQ(L::codeCopyFailed(), u"Copy failed"_s);
}

TEST_F(RendererLocalizationTests, customLanguageUsesThatTableAndUnknownOnesFallBackToEnglish)
{
    writeTable(u"en"_s, {{u"message.retry"_s, u"Retry"_s}});
    writeTable(u"de"_s, {{u"message.retry"_s, u"Erneut versuchen"_s}});
    writeTable(u"zh-Hant"_s, {{u"message.retry"_s, u"重試"_s}});

    struct Case {
        MarkdownRenderLanguage language;
        const char16_t *expected;
    };
    // A region without its own table falls back to the base language, de-AT to de, and zh-TW finds
    // zh-Hant. Simplified Chinese takes the zh-Hant table here because there is no zh-Hans one,
    // and does so before English is tried. For pt-BR nothing matches, which leaves English.
    const Case cases[] = {
        {MarkdownRenderLanguage::custom(u"de"_s), u"Erneut versuchen"},
        {MarkdownRenderLanguage::custom(u"de-AT"_s), u"Erneut versuchen"},
        {MarkdownRenderLanguage::custom(u"zh-TW"_s), u"重試"},
        {MarkdownRenderLanguage::custom(u"pt-BR"_s), u"Retry"},
        {MarkdownRenderLanguage::custom(u""_s), u"Retry"},
        {MarkdownRenderLanguage::simplifiedChinese(), u"重試"},
    };
    for (const auto &c : cases) {
        L::setLanguage(c.language);
        EXPECT_EQ(L::messageRetry(), QString::fromUtf16(c.expected)) << L::language().customCode().toStdString();
    }
}

TEST_F(RendererLocalizationTests, settingTheSameLanguageAgainLooksTheTablesUpAfresh)
{
    writeTable(u"en"_s, {{u"code.copy"_s, u"First"_s}});
    L::setLanguage(MarkdownRenderLanguage::english());
    EXPECT_EQ(L::codeCopy(), u"First"_s);

    writeTable(u"en"_s, {{u"code.copy"_s, u"Second"_s}});
    // Rewriting the file alone has no effect, because the loaded table stays in use until
    // setLanguage() is called, even with an unchanged value.
    EXPECT_EQ(L::codeCopy(), u"First"_s);
    L::setLanguage(MarkdownRenderLanguage::english());
    EXPECT_EQ(L::codeCopy(), u"Second"_s);
}

TEST_F(RendererLocalizationTests, languageReadsBackWhatWasWritten)
{
    for (const auto &language : {MarkdownRenderLanguage::custom(u"ko"_s), MarkdownRenderLanguage::english(),
                                 MarkdownRenderLanguage::simplifiedChinese(), MarkdownRenderLanguage::automatic()}) {
        L::setLanguage(language);
        EXPECT_EQ(L::language(), language);
    }
}

TEST_F(RendererLocalizationTests, lookupsFromManyThreadsWhileTheLanguageChangesSeeOneTableOrTheOther)
{
    writeTable(u"en"_s, {{u"code.copy"_s, u"Copy"_s}});
    writeTable(u"de"_s, {{u"code.copy"_s, u"Kopieren"_s}});
    std::atomic<bool> stop = false;
    std::atomic<int> unexpected = 0;
    std::vector<std::thread> readers;
    // The readers only count surprises in an atomic, and the main thread checks the sum after
    // joining them. Each text read must be the whole value from one of the two tables.
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const QString text = L::codeCopy();
                if (text != u"Copy"_s && text != u"Kopieren"_s)
                    ++unexpected;
            }
        });
    }
    // The last round has i = 1999, which is odd, so English is in force at the end and the final
    // check can expect "Copy".
    for (int i = 0; i < 2000; ++i)
        L::setLanguage(i % 2 ? MarkdownRenderLanguage::english() : MarkdownRenderLanguage::custom(u"de"_s));
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(L::codeCopy(), u"Copy"_s);
}

TEST_F(RendererLocalizationTests, availableLanguagesAreSortedWithoutBase)
{
    // Written out of order, so the sorting is really tested. An empty table still counts as an
    // available language, but Base does not.
    writeTable(u"zh-Hans"_s, {});
    writeTable(u"Base"_s, {});
    writeTable(u"en"_s, {});
    EXPECT_EQ(L::availableLanguages(), (QStringList{u"en"_s, u"zh-Hans"_s}));
}

TEST(RenderLanguageTests, customIsEqualOnlyToCustomOfTheSameCode)
{
    // A custom code never equals a named language, even where both mean the same table, and codes
    // are compared with their case.
    EXPECT_NE(MarkdownRenderLanguage::custom(u"en"_s), MarkdownRenderLanguage::english());
    EXPECT_EQ(MarkdownRenderLanguage::custom(u"en"_s), MarkdownRenderLanguage::custom(u"en"_s));
    EXPECT_NE(MarkdownRenderLanguage::custom(u"en"_s), MarkdownRenderLanguage::custom(u"EN"_s));
    EXPECT_EQ(MarkdownRenderLanguage::automatic(), MarkdownRenderLanguage::automatic());
    EXPECT_NE(MarkdownRenderLanguage::english(), MarkdownRenderLanguage::simplifiedChinese());
}

TEST(RenderLocalizationMatchingTests, earliestMatchablePreferenceWinsExactCodeFirst)
{
    const QStringList available{u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"ja"_s, u"ko"_s, u"zh-Hans"_s, u"zh-Hant"_s};
    struct Case {
        QStringList preferences;
        std::optional<QString> expected;
    };
    // The order of preferences outweighs an exact match: es-MX yields es although en, further down
    // the list, is available as it stands. The matching also accepts an underscore as in en_GB,
    // ignores case as in zh-hant, and takes zh-Hans for a bare zh.
    const Case cases[] = {
        {{u"fr"_s}, u"fr"_s},
        {{u"pt-BR"_s, u"es-MX"_s, u"en"_s}, u"es"_s},
        {{u"en_GB"_s}, u"en"_s},
        {{u"zh-TW"_s}, u"zh-Hant"_s},
        {{u"zh-HK"_s}, u"zh-Hant"_s},
        {{u"zh-CN"_s}, u"zh-Hans"_s},
        {{u"zh"_s}, u"zh-Hans"_s},
        {{u"zh-hant"_s}, u"zh-Hant"_s},
        {{u"ja-JP"_s, u"en"_s}, u"ja"_s},
        {{u"pt"_s, u"xx"_s}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(L::preferredLocalization(available, c.preferences), c.expected)
            << c.preferences.join(u',').toStdString();
    EXPECT_EQ(L::preferredLocalization({}, {u"en"_s}), std::nullopt);
}

TEST(ShippedRenderTablesTests, everyLanguageHasEveryKeyWithTheSamePlaceholders)
{
    static const QRegularExpression placeholder(u"\\{[a-z]+\\}"_s);
    // Returns the placeholders in order of appearance with repeats, so a translation must keep
    // their number and sequence as well as their names.
    auto placeholders = [](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found;
    };
    EXPECT_EQ(L::availableLanguages(), shippedLanguages);
    for (const auto &code : shippedLanguages) {
        const QJsonObject table = readTable(u":/scrivlet/i18n/render.%1.json"_s.arg(code));
        // Together with the check for each key below, the equal count also rules out extra keys.
        EXPECT_EQ(table.size(), qsizetype(std::size(getters))) << code.toStdString();
        for (const auto &g : getters) {
            const QString key = QString::fromUtf16(g.key);
            ASSERT_TRUE(table.value(key).isString()) << code.toStdString() << " " << key.toStdString();
            const QString text = table.value(key).toString();
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_EQ(placeholders(text), placeholders(QString::fromUtf16(g.english)))
                << code.toStdString() << " " << key.toStdString();
        }
    }
    // The shipped English table repeats the built-in texts, so a change to one must be made in the
    // other.
    const QJsonObject english = readTable(u":/scrivlet/i18n/render.en.json"_s);
    for (const auto &g : getters)
        EXPECT_EQ(english.value(QString::fromUtf16(g.key)).toString(), QString::fromUtf16(g.english));
}

TEST(ShippedRenderTablesTests, chosenLanguageReadsItsShippedTable)
{
    L::setLanguage(MarkdownRenderLanguage::custom(u"de"_s));
    EXPECT_EQ(L::codeCopy(), u"Kopieren"_s);
    L::setLanguage(MarkdownRenderLanguage::simplifiedChinese());
    EXPECT_EQ(L::codeCopyFailed(), u"复制失败"_s);
    L::setLanguage(MarkdownRenderLanguage::english());
    EXPECT_EQ(L::diagramFailed(), u"This diagram couldn't be drawn. Here is its source."_s);
    // No fixture resets the language here, so the test does it itself for those that follow.
    L::setLanguage(MarkdownRenderLanguage::automatic());
}
