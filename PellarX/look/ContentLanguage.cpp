#include "ContentLanguage.h"

#include "DetectionCache.h"

#include <PellarKit/localization/ICURegex.h>

#include <unicode/regex.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <memory>

namespace PellarX {

namespace {

// Code and link targets are not prose: Chinese inside a code block must not
// make an English article Chinese. A fence runs possessively to the next
// fence or to the end of the text, so a long block costs one pass instead of
// a try for a closing fence after every character.
const icu::RegexPattern &codeAndLinks()
{
    static const auto pattern = PellarKit::ICURegex::compile(
        uR"(```(?:[^`]++|`(?!``))*+(?:```)?|~~~(?:[^~]++|~(?!~~))*+(?:~~~)?|`[^`\n]*`|\]\([^)\s]*\)|<https?:[^>\s]*>|https?://\S+)");
    return *pattern;
}

// From this many UTF-16 units on, a text is counted through the table below.
constexpr int32_t longText = 4096;

enum class Script : std::uint8_t { other, han, kana, hangul, latin };

Script scriptOf(UChar32 c)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(c, &status)) {
    case USCRIPT_HAN:
        return Script::han;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
        return Script::kana;
    case USCRIPT_HANGUL:
        return Script::hangul;
    case USCRIPT_LATIN:
        return Script::latin;
    default:
        return Script::other;
    }
}

// The script of every code point of the Basic Multilingual Plane, asked of
// ICU once (about half a millisecond) when the first long text is counted:
// a long article would ask for each of its characters. Short texts, such as
// the feed's titles at start-up, ask ICU directly.
const std::array<Script, 0x10000> &basicPlaneScripts()
{
    static const auto table = [] {
        std::array<Script, 0x10000> scripts{};
        for (UChar32 c = 0; c < 0x10000; ++c)
            scripts[static_cast<std::size_t>(c)] = scriptOf(c);
        return scripts;
    }();
    return table;
}

// Adds the letters of units[begin, end) to counts. Stretches between code and
// links never split a surrogate pair: every such boundary is next to an
// ASCII character or at an end of the text.
void countStretch(const UChar *units, int32_t begin, int32_t end, const std::array<Script, 0x10000> *scripts,
                  ContentLanguage::Counts &counts)
{
    for (int32_t i = begin; i < end;) {
        UChar32 c;
        U16_NEXT(units, i, end, c);
        switch (scripts && c < 0x10000 ? (*scripts)[static_cast<std::size_t>(c)] : scriptOf(c)) {
        case Script::han:
            ++counts.han;
            break;
        case Script::kana:
            ++counts.kana;
            break;
        case Script::hangul:
            ++counts.hangul;
            break;
        case Script::latin:
            ++counts.latin;
            break;
        case Script::other:
            break;
        }
    }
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
    // The letters outside the matches, read in place: no copy of the text
    // without them is made.
    Counts counts;
    // constData(), not utf16(): the latter writes to a string of static
    // data (a literal) to end it with a null, which would race with other
    // threads reading the same string.
    const auto *units = reinterpret_cast<const UChar *>(text.constData());
    const auto length = static_cast<int32_t>(text.size());
    const std::array<Script, 0x10000> *scripts = length >= longText ? &basicPlaneScripts() : nullptr;
    const icu::UnicodeString source(false, units, length);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(codeAndLinks().matcher(source, status));
    int32_t position = 0;
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        countStretch(units, position, start, scripts, counts);
        position = end;
    }
    if (U_FAILURE(status)) {
        // As when the code could not be taken out: the whole text counts.
        counts = Counts{};
        position = 0;
    }
    countStretch(units, position, length, scripts, counts);
    return counts;
}

ContentLanguage ContentLanguage::decide(const Counts &counts, PellarKit::AppLanguage interface)
{
    const std::int64_t cjk = counts.han + counts.kana + counts.hangul;
    if (cjk == 0 || 3 * cjk < counts.latin)
        return en;
    if (static_cast<double>(counts.kana) >= 0.05 * static_cast<double>(cjk))
        return ja;
    if (static_cast<double>(counts.hangul) >= 0.3 * static_cast<double>(cjk))
        return ko;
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
