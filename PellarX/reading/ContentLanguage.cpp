/*
 * Picks one of five reading languages for an article by counting the letters of each script in it.
 * The way in is detect: it looks the text up in the shared cache, counts the prose on a miss and
 * hands the counts to decide. The cache holds counts rather than languages because the answer also
 * depends on the interface language, which is passed anew with each call.
 */
#include "ContentLanguage.h"

#include "DetectionCache.h"

#include <PellarKit/localization/ICURegex.h>

#include <unicode/uscript.h>

namespace PellarX {

namespace {

// Code and link targets are not prose: Chinese inside a code block must not
// make an English article Chinese.
const icu::RegexPattern &codeAndLinks()
{
    // The fences come before the single-backtick form, which would otherwise take the first two
    // backticks of a fence as an empty code span. A fence that is not closed runs to the end of
    // the text. Of a Markdown link only the target goes; its label stays and is counted.
    static const auto pattern = PellarKit::ICURegex::compile(
        uR"(```[\s\S]*?(?:```|$)|~~~[\s\S]*?(?:~~~|$)|`[^`\n]*`|\]\([^)\s]*\)|<https?:[^>\s]*>|https?://\S+)");
    return *pattern;
}

} // namespace

const std::array<ContentLanguage, 5> &ContentLanguage::allCases()
{
    static const std::array<ContentLanguage, 5> cases{en, zhHans, zhHant, ja, ko};
    return cases;
}

std::optional<ContentLanguage> ContentLanguage::fromRawValue(const QString &rawValue)
{
    for (ContentLanguage language : allCases()) {
        if (language.rawValue() == rawValue)
            return language;
    }
    return std::nullopt;
}

QString ContentLanguage::rawValue() const
{
    switch (m_value) {
    case en:
        return QStringLiteral("en");
    case zhHans:
        return QStringLiteral("zh-Hans");
    case zhHant:
        return QStringLiteral("zh-Hant");
    case ja:
        return QStringLiteral("ja");
    case ko:
        return QStringLiteral("ko");
    }
    return QStringLiteral("en");
}

QString ContentLanguage::withoutCodeAndLinks(const QString &text)
{
    return PellarKit::ICURegex::replaceEach(
        text, codeAndLinks(), [](const icu::RegexMatcher &, UErrorCode &) { return QStringLiteral(" "); });
}

ContentLanguage::Counts ContentLanguage::counts(const QString &text)
{
    const QString prose = withoutCodeAndLinks(text);
    Counts counts;
    const auto *units = reinterpret_cast<const UChar *>(prose.utf16());
    const int32_t length = static_cast<int32_t>(prose.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i on by one unit, or by two for a surrogate pair, so an ideograph outside the
        // basic plane counts once.
        U16_NEXT(units, i, length, c);
        UErrorCode status = U_ZERO_ERROR;
        switch (uscript_getScript(c, &status)) {
        case USCRIPT_HAN:
            ++counts.han;
            break;
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
            ++counts.kana;
            break;
        case USCRIPT_HANGUL:
            ++counts.hangul;
            break;
        case USCRIPT_LATIN:
            ++counts.latin;
            break;
        default:
            break;
        }
    }
    return counts;
}

ContentLanguage ContentLanguage::decide(const Counts &counts, PellarKit::AppLanguage interface)
{
    const std::int64_t cjk = counts.han + counts.kana + counts.hangul;
    // Latin must outnumber CJK by more than three to one: 10 Han with 30 Latin letters goes on,
    // with 31 it is English.
    if (cjk == 0 || 3 * cjk < counts.latin)
        return en;
    // Tested before Han decides, since Japanese mixes both: 10 kana among 100 CJK letters give ja.
    if (static_cast<double>(counts.kana) >= 0.05 * static_cast<double>(cjk))
        return ja;
    if (static_cast<double>(counts.hangul) >= 0.3 * static_cast<double>(cjk))
        return ko;
    // The counts do not tell simplified from traditional Han, so the interface language settles
    // it.
    return interface == PellarKit::AppLanguage::zhHant ? zhHant : zhHans;
}

ContentLanguage ContentLanguage::detect(const QString &text, PellarKit::AppLanguage interface)
{
    auto &cache = DetectionCache::shared();
    const std::size_t key = DetectionCache::keyOf(text);
    if (auto cached = cache.lookup(key))
        return decide(*cached, interface);
    // Counted outside the lock; two threads that miss at once both insert.
    const Counts counted = counts(text);
    cache.insert(key, counted);
    return decide(counted, interface);
}

} // namespace PellarX
