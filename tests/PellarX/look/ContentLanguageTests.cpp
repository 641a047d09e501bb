/*
 * Tests that a text's language is decided from how many letters of each script stand outside its
 * code and links, and that those counts are cached by text hash. A table of cases fixes the
 * thresholds between languages. A plain count over the stripped text then serves as the reference
 * that the in-place counter must equal, on fixed texts and on generated ones. The last tests cover
 * the cache, first as a local object and then as the shared instance that detect fills; the tests
 * that look into the shared one clear it first, since it outlives a single test.
 */
#include <PellarX/look/ContentLanguage.h>
#include <PellarX/look/DetectionCache.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <atomic>
#include <thread>
#include <vector>

using PellarKit::AppLanguage;
using PellarX::ContentLanguage;
using PellarX::DetectionCache;
using namespace Qt::StringLiterals;

namespace {

// The letters of each script in the text with code and links taken out,
// counted the plain way.
ContentLanguage::Counts lettersOutsideCode(const QString &text)
{
    const QString prose = ContentLanguage::withoutCodeAndLinks(text);
    // utf16() hands out the string's own buffer, so prose has to stay alive and unchanged while
    // units is read.
    const auto *units = reinterpret_cast<const UChar *>(prose.utf16());
    const auto length = static_cast<int32_t>(prose.size());
    ContentLanguage::Counts counts;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i on by one or two units, which is why the loop has no increment of its own. A
        // surrogate pair such as U+20000 comes out as one code point and so counts once.
        U16_NEXT(units, i, length, c);
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        // Each comparison adds 0 or 1. Digits, punctuation and the long vowel mark ー have the
        // common script, so they add to none of the four.
        counts.han += script == USCRIPT_HAN;
        counts.kana += script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
        counts.hangul += script == USCRIPT_HANGUL;
        counts.latin += script == USCRIPT_LATIN;
    }
    return counts;
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct DetectionCase {
    const char *name;
    QString text;
    AppLanguage interface;
    ContentLanguage expected;
};

class Detection : public ::testing::TestWithParam<DetectionCase> { };

TEST_P(Detection, decidesByTheScriptCounts)
{
    const auto &c = GetParam();
    EXPECT_EQ(ContentLanguage::detect(c.text, c.interface).rawValue(), c.expected.rawValue());
}

// One letter of each script, so that repeated() builds an exact share: 95 of han and 5 of kana
// make 100 letters, 5 of them kana.
const QString han = QStringLiteral("中");
const QString kana = QStringLiteral("か");
const QString hangul = QStringLiteral("한");

// Several cases sit in pairs on either side of a threshold: 5 kana in 100 letters give Japanese
// and 4 give Chinese; 30 Hangul in 100 give Korean and 29 do not, even with a Korean interface.
// The interface language settles the kind of Chinese: the same text is zhHant under zhHant and
// zhHans under en. The later cases put Chinese in code or addresses, where it must not count,
// unlike the text of a link. The lambda turns name into the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detection,
    ::testing::Values(
        DetectionCase{"empty", QString(), AppLanguage::en, ContentLanguage::en},
        DetectionCase{"digitsAndPunctuation", QStringLiteral("2025 — 12.31!"), AppLanguage::zhHans,
                      ContentLanguage::en},
        // 3 × 2 = 6 ≥ 5 Latin letters: Chinese.
        DetectionCase{"twoHanAndAWord", QStringLiteral("中文 hello"), AppLanguage::en, ContentLanguage::zhHans},
        DetectionCase{"twoHanAndAWordTraditional", QStringLiteral("中文 hello"), AppLanguage::zhHant,
                      ContentLanguage::zhHant},
        // 6 < 7: English.
        DetectionCase{"twoHanSevenLatin", QStringLiteral("中文 abcdefg"), AppLanguage::en, ContentLanguage::en},
        DetectionCase{"fiveKanaInAHundred", repeated(han, 95) + repeated(kana, 5), AppLanguage::en,
                      ContentLanguage::ja},
        DetectionCase{"fourKanaInAHundred", repeated(han, 96) + repeated(kana, 4), AppLanguage::en,
                      ContentLanguage::zhHans},
        DetectionCase{"thirtyHangulInAHundred", repeated(han, 70) + repeated(hangul, 30), AppLanguage::en,
                      ContentLanguage::ko},
        DetectionCase{"twentyNineHangul", repeated(han, 71) + repeated(hangul, 29), AppLanguage::ko,
                      ContentLanguage::zhHans},
        DetectionCase{"supplementaryHanCountsOnce", QStringLiteral("\U00020000\U00020001 hello"), AppLanguage::en,
                      ContentLanguage::zhHans},
        DetectionCase{"chineseInAFence", QStringLiteral("Some code:\n```\n中文中文中文中文\n```\nmore words here"),
                      AppLanguage::en, ContentLanguage::en},
        DetectionCase{"chineseInAnOpenTildeFence", QStringLiteral("Intro\n~~~\n中文中文中文"), AppLanguage::en,
                      ContentLanguage::en},
        DetectionCase{"chineseInInlineCode", QStringLiteral("Use `打印` to print"), AppLanguage::en,
                      ContentLanguage::en},
        DetectionCase{"chineseInALinkTarget", QStringLiteral("See [here](https://例子.cn/文章)"), AppLanguage::en,
                      ContentLanguage::en},
        DetectionCase{"chineseInAnAutolink", QStringLiteral("Go <https://例子.cn/文章> now"), AppLanguage::en,
                      ContentLanguage::en},
        DetectionCase{"chineseInABareAddress", QStringLiteral("Go https://例子.cn/文章中文 now"), AppLanguage::en,
                      ContentLanguage::en},
        DetectionCase{"linkTextStillCounts", QStringLiteral("[中文文章](https://example.com)"), AppLanguage::en,
                      ContentLanguage::zhHans}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ContentLanguage, rawValuesAreExact)
{
    for (auto language : ContentLanguage::allCases())
        EXPECT_EQ(ContentLanguage::fromRawValue(language.rawValue()), language);
    // The match is on the whole value and its case, so neither a lower-case script nor a bare
    // language is accepted.
    EXPECT_FALSE(ContentLanguage::fromRawValue(QStringLiteral("zh-hans")));
    EXPECT_FALSE(ContentLanguage::fromRawValue(QStringLiteral("zh")));
    EXPECT_EQ(ContentLanguage(ContentLanguage::zhHant).rawValue(), u"zh-Hant");
}

TEST(ContentLanguage, countsEachScriptOutsideCode)
{
    const auto counts = ContentLanguage::counts(QStringLiteral("日本語のテキスト and 한국어 `代码`"));
    // 日本語 gives 3 han, のテキスト 5 kana, "and" 3 Latin letters and 한국어 3 Hangul; 代码 is between
    // backticks and adds nothing.
    EXPECT_EQ(counts, (ContentLanguage::Counts{3, 5, 3, 3}));
}

// Counting reads the letters between code and links in place (a long text
// through a table of scripts); it must count exactly what is left once they
// are taken out.
TEST(ContentLanguage, countsWhatIsLeftWithoutCodeAndLinks)
{
    // These cover fences that open in mid-line or never close, runs of backticks and tildes of
    // uneven length, addresses ended by a bracket, 、 or a full-width space, and characters of two
    // UTF-16 units right beside a fence. The last is the long text: a line of 55 units taken 200
    // times is 11,000.
    const QStringList texts{
        QStringLiteral("```\n日本語\n```かな"),
        QStringLiteral("前 ```js\nlet a = `x`; // 中文\n``` 後 ~~~\n한국어\n~~~ 끝"),
        QStringLiteral("open fence at the end ```\n漢字 and more\n"),
        QStringLiteral("open tilde fence ~~~\nかな\r\n"),
        QStringLiteral("`` `` ` `a` ``` ~~ ~~~~ ~"),
        QStringLiteral("[リンク](https://例え.jp/パス) [x](a b) <https://漢字.cn/路径>、https://한국.kr/경로　次"),
        QStringLiteral("😀```𠀀```𠀀 \U00020000`x`\U00020000 é ß"),
        repeated(QStringLiteral("前 ```js\n中文 `x`\n``` 後 [リンク](https://例え.jp) abc 한국 😀 𠀀\n"), 200),
    };
    for (const QString &text : texts)
        EXPECT_EQ(ContentLanguage::counts(text), lettersOutsideCode(text)) << text.toStdString();

    // And any mix of the pieces those constructs are made of.
    const QStringList pieces{u"```"_s, u"~~~"_s,  u"`"_s,    u"~"_s,       u"]("_s,      u")"_s,
                             u"["_s,   u"<"_s,    u">"_s,    u"<https:"_s, u"http://"_s, u"https://"_s,
                             u" "_s,   u"\n"_s,   u"\r\n"_s, u"\t"_s,      u"\u3000"_s,  u"\u2028"_s,
                             u"abc"_s, u"日本"_s, u"かな"_s, u"한국"_s,    u"😀"_s,       u"\\"_s};
    // The fixed seed makes the same 5000 texts on each run, so a failure can be repeated.
    QRandomGenerator random(17);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        // The upper bound is excluded, so a text has 1 to 19 pieces.
        for (int n = random.bounded(1, 20); n > 0; --n)
            text += pieces[random.bounded(pieces.size())];
        // Stops at the first mismatch and prints its text, where an EXPECT would go on through the
        // remaining mixes.
        ASSERT_EQ(ContentLanguage::counts(text), lettersOutsideCode(text)) << text.toStdString();
    }
}

TEST(DetectionCache, keepsTheEightNewestAndAHitDoesNotMoveItsEntry)
{
    DetectionCache cache;
    // The key doubles as the han count, so a value read back shows which entry it came from.
    for (std::size_t key = 1; key <= 8; ++key)
        cache.insert(key, {static_cast<std::int64_t>(key), 0, 0, 0});
    // Has to be an ASSERT, as the next line dereferences the result.
    ASSERT_TRUE(cache.lookup(1));
    EXPECT_EQ(cache.lookup(1)->han, 1);
    cache.insert(9, {9, 0, 0, 0});
    EXPECT_FALSE(cache.lookup(1)) << "the first inserted goes, though it was just read";
    EXPECT_TRUE(cache.lookup(2));
    // Keys come newest first. Key 2 is still last although it was read just before, so reading
    // changes neither the order nor what goes next.
    EXPECT_EQ(cache.keys(), (std::vector<std::size_t>{9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST(DetectionCache, detectionFillsTheSharedCacheByTextHash)
{
    auto &cache = DetectionCache::shared();
    // Other tests in this process also call detect and leave entries behind; the count of one
    // below needs an empty start.
    cache.clear();
    const QString text = QStringLiteral("缓存的文字");
    // Called for its side effect of storing the counts, so the answer is dropped.
    ContentLanguage::detect(text, AppLanguage::en);
    ASSERT_EQ(cache.keys().size(), 1u);
    EXPECT_EQ(cache.keys().front(), DetectionCache::keyOf(text));
    EXPECT_EQ(cache.lookup(DetectionCache::keyOf(text)), ContentLanguage::counts(text));
    // Counts, not decisions, are kept: the interface language still decides.
    EXPECT_EQ(ContentLanguage::detect(text, AppLanguage::zhHant), ContentLanguage::zhHant);
    // The second call had the same text and so the same key: a different interface language adds
    // no entry.
    EXPECT_EQ(cache.keys().size(), 1u);
}

TEST(DetectionCache, detectionIsSafeFromManyThreads)
{
    DetectionCache::shared().clear();
    const QStringList texts{QStringLiteral("english words"), QStringLiteral("日本語のテキスト"),
                            QStringLiteral("한국어 텍스트"), QStringLiteral("中文文本")};
    // In the order of texts, since one index reads both lists.
    const std::vector<ContentLanguage::Value> expected{ContentLanguage::en, ContentLanguage::ja, ContentLanguage::ko,
                                                       ContentLanguage::zhHans};
    std::atomic_int wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by copy because the loop changes it while the thread runs. The rest is
        // captured by reference, which holds because the threads are joined before those locals
        // go.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                // Each thread also counts texts of its own, so entries keep being evicted.
                const int which = (i + t) % 4;
                if (ContentLanguage::detect(texts[which], AppLanguage::en) != expected[which])
                    ++wrong;
                // 8 threads with 400 texts each make 3200 different keys for a cache of eight
                // entries.
                ContentLanguage::detect(QStringLiteral("text %1 %2").arg(t).arg(i), AppLanguage::en);
            }
        });
    }
    // wrong and the cache's size are final only once every thread has ended.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(DetectionCache::shared().keys().size(), DetectionCache::capacity);
}

} // namespace
