#include "NoteText.h"

#include "FolderTree.h"
#include "Graphemes.h"
#include "SpacesAndTabs.h"

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>
#include <PellarKit/localization/L10n.h>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <map>
#include <memory>

namespace PellarKit::NoteText {

namespace {

// The characters that end a line of front matter; a value holding one of
// them would start a line of its own when read back.
bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool hasLineBreak(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (isLineBreak(c))
            return true;
    }
    return false;
}

std::vector<QString> splitLines(const QString &text, bool keepEmpty)
{
    std::vector<QString> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i).unicode()))
            continue;
        if (keepEmpty || i > begin)
            lines.push_back(text.mid(begin, i - begin));
        begin = i + 1;
    }
    return lines;
}

// Keys and kind names compare without surrounding blanks, ASCII letters in
// either case, and after NFC, so composed and decomposed accents agree.
QString normalizedKey(const QString &key)
{
    QString out = SpacesAndTabs::trimmed(key).normalized(QString::NormalizationForm_C);
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

enum class FrontMatterKey { type, folder };

const std::map<QString, FrontMatterKey> &keyAliases()
{
    static const std::map<QString, FrontMatterKey> aliases = [] {
        std::map<QString, FrontMatterKey> map;
        for (const char *key : {"type", "kind", "类型", "類型", "種類", "タイプ", "유형", "종류", "typ", "art", "tipo"})
            map.emplace(normalizedKey(QString::fromUtf8(key)), FrontMatterKey::type);
        for (const char *key :
             {"folder", "文件夹", "文件夾", "資料夾", "フォルダ", "フォルダー", "폴더", "ordner", "carpeta", "dossier"})
            map.emplace(normalizedKey(QString::fromUtf8(key)), FrontMatterKey::folder);
        return map;
    }();
    return aliases;
}

struct TemplateKind {
    ArtifactKind kind;
    std::vector<const char *> names;
};

const std::vector<TemplateKind> &templateKinds()
{
    static const std::vector<TemplateKind> kinds{
        {ArtifactKind::doc, {"Document", "文档", "文件", "ドキュメント", "문서", "Dokument", "Documento"}},
        {ArtifactKind::plan, {"Plan", "方案", "計画書", "기획안"}},
        {ArtifactKind::api, {"API", "接口"}},
        {ArtifactKind::report, {"Report", "报告", "報告", "レポート", "보고서", "Bericht", "Informe", "Rapport"}},
        {ArtifactKind::diagram, {"Diagram", "图表", "圖表", "図", "다이어그램", "Diagramm", "Diagrama", "Diagramme"}},
        {ArtifactKind::page,
         {"Page", "Web page", "网页", "網頁", "ページ", "페이지", "Seite", "Webseite", "Página", "Página web",
          "Page web"}},
        {ArtifactKind::memo, {"Memo", "记事", "記事", "メモ", "메모", "Notiz", "Mémo"}},
    };
    return kinds;
}

// Raw values and localised names; the first kind to claim a name keeps it.
const std::map<QString, ArtifactKind> &kindNames()
{
    static const std::map<QString, ArtifactKind> names = [] {
        std::map<QString, ArtifactKind> map;
        for (const auto &entry : templateKinds()) {
            map.emplace(normalizedKey(entry.kind.rawValue()), entry.kind);
            for (const char *name : entry.names)
                map.emplace(normalizedKey(QString::fromUtf8(name)), entry.kind);
        }
        return map;
    }();
    return names;
}

qsizetype utf8Size(const QString &text) { return text.toUtf8().size(); }

} // namespace

namespace {

// White space as ICU's patterns read "\\s": Unicode's White_Space, line
// breaks included.
bool isPatternSpace(QChar c) { return u_hasBinaryProperty(c.unicode(), UCHAR_WHITE_SPACE); }

QStringView trimmedPatternSpace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPatternSpace(text[begin]))
        ++begin;
    while (end > begin && isPatternSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

struct FrontMatter {
    qsizetype blockBegin;
    qsizetype blockEnd;
    qsizetype end; // where the body begins
};

// Past blanks, "---" and blanks from `at`; absent without the "---".
std::optional<qsizetype> pastMarker(QStringView text, qsizetype at)
{
    while (at < text.size() && SpacesAndTabs::isBlank(text[at]))
        ++at;
    if (!text.mid(at).startsWith(u"---"))
        return std::nullopt;
    at += 3;
    while (at < text.size() && SpacesAndTabs::isBlank(text[at]))
        ++at;
    return at;
}

// The closing marker line after the line feed at `feed`: blanks, "---",
// blanks, then a line break or the end. Returns where the body begins.
std::optional<qsizetype> closingMarker(QStringView text, qsizetype feed)
{
    const auto past = pastMarker(text, feed + 1);
    if (!past)
        return std::nullopt;
    const qsizetype at = *past;
    if (at < text.size() && text[at] == QLatin1Char('\n'))
        return at + 1;
    if (at + 1 < text.size() && text[at] == QLatin1Char('\r') && text[at + 1] == QLatin1Char('\n'))
        return at + 2;
    // The end of the text, or a last line break before it.
    const qsizetype rest = text.size() - at;
    if (rest == 0)
        return at;
    if (rest == 2 && text[at] == QLatin1Char('\r') && text[at + 1] == QLatin1Char('\n'))
        return at;
    if (rest == 1 && isLineBreak(text[at].unicode()))
        return at;
    return std::nullopt;
}

// The front matter at the start of the text: an optional byte-order mark,
// white space, a line "---", the block, and a line "---" after the block's
// own line break, the first such line closing it. One pass, so a block of
// any length costs its length.
std::optional<FrontMatter> frontMatter(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && text[at] == QChar(0xFEFF))
        ++at;
    while (at < text.size() && isPatternSpace(text[at]))
        ++at;
    const auto past = pastMarker(text, at);
    if (!past)
        return std::nullopt;
    at = *past;
    if (at < text.size() && text[at] == QLatin1Char('\r'))
        ++at;
    if (at >= text.size() || text[at] != QLatin1Char('\n'))
        return std::nullopt;
    const qsizetype blockBegin = at + 1;
    for (qsizetype feed = text.indexOf(QLatin1Char('\n'), blockBegin); feed >= 0;
         feed = text.indexOf(QLatin1Char('\n'), feed + 1)) {
        if (auto end = closingMarker(text, feed)) {
            const bool crlf = feed > blockBegin && text[feed - 1] == QLatin1Char('\r');
            return FrontMatter{blockBegin, crlf ? feed - 1 : feed, *end};
        }
    }
    return std::nullopt;
}

} // namespace

Template readTemplate(const QString &text)
{
    Template result{std::nullopt, std::nullopt, text};
    const auto found = frontMatter(text);
    if (!found)
        return result;
    const QString block = text.mid(found->blockBegin, found->blockEnd - found->blockBegin);

    for (const QString &line : splitLines(block, false)) {
        // "key: value" (or the full-width colon): the key is what comes before
        // the first colon, and both lose the white space around them.
        qsizetype colon = 0;
        while (colon < line.size() && line[colon] != QLatin1Char(':') && line[colon] != QChar(0xFF1A))
            ++colon;
        if (colon == 0 || colon == line.size())
            continue;
        const QString key = trimmedPatternSpace(QStringView(line).left(colon)).toString();
        const QString value = trimmedPatternSpace(QStringView(line).mid(colon + 1)).toString();
        const auto alias = keyAliases().find(normalizedKey(key));
        if (alias == keyAliases().end())
            continue;
        if (alias->second == FrontMatterKey::type) {
            const auto kind = kindNames().find(normalizedKey(value));
            result.type = kind == kindNames().end() ? std::nullopt : std::optional<ArtifactKind>(kind->second);
        } else {
            const QStringList parts = FolderTree::parts(value);
            result.folder = parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(QLatin1Char('/')));
        }
    }
    result.body = text.mid(found->end);
    return result;
}

bool canBecomeTemplate(const QString &type)
{
    for (const auto &entry : templateKinds()) {
        if (entry.kind.rawValue() == type)
            return true;
    }
    return false;
}

QString templateName(const QString &name)
{
    QString compact;
    compact.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE))
            compact += QString::fromUcs4(&c, 1);
    }
    return Graphemes::first(compact, 40);
}

std::optional<TemplateText> templateFrom(const QString &type, const QString &content,
                                         const std::optional<QString> &folderPath)
{
    if (hasLineBreak(type) || (folderPath && hasLineBreak(*folderPath)))
        return std::nullopt;
    QString header = QStringLiteral("---\ntype: ") + type + QLatin1Char('\n');
    if (folderPath)
        header += QStringLiteral("folder: ") + *folderPath + QLatin1Char('\n');
    header += QStringLiteral("---\n");

    const QString full = header + content.trimmed() + QLatin1Char('\n');
    if (utf8Size(full) <= templateMaxBytes)
        return TemplateText{full, false};

    static const auto fence = ICURegex::compile(u"^\\s*(```|~~~)");
    static const auto heading = ICURegex::compile(u"^#{1,6}\\s+\\S");
    auto startsWith = [](const icu::RegexPattern &pattern, const QString &line) {
        const icu::UnicodeString source = ICUString::from(line);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(source, status));
        return U_SUCCESS(status) && matcher->lookingAt(status) && U_SUCCESS(status);
    };
    std::vector<QString> headings;
    bool inFence = false;
    for (const QString &line : splitLines(content, true)) {
        if (startsWith(*fence, line)) {
            inFence = !inFence;
            continue;
        }
        if (!inFence && startsWith(*heading, line))
            headings.push_back(SpacesAndTabs::trimmed(line));
    }

    // The skeleton keeps as many leading headings as fit; sizes add up so a
    // note with many headings is not rebuilt once per dropped heading.
    const QString lead = header + L("template.skeleton.note") + QStringLiteral("\n\n");
    const qsizetype fixed = utf8Size(lead) + 1;
    if (fixed > templateMaxBytes)
        return std::nullopt;
    qsizetype size = fixed;
    std::size_t kept = 0;
    for (; kept < headings.size(); ++kept) {
        const qsizetype more = utf8Size(headings[kept]) + (kept > 0 ? 2 : 0);
        if (size + more > templateMaxBytes)
            break;
        size += more;
    }
    QString text = lead;
    for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0)
            text += QStringLiteral("\n\n");
        text += headings[i];
    }
    text += QLatin1Char('\n');
    return TemplateText{text, true};
}

std::optional<QString> templateFromBuiltin(const BuiltinTemplate &builtin)
{
    if (hasLineBreak(builtin.type))
        return std::nullopt;
    return QStringLiteral("---\ntype: ") + builtin.type + QStringLiteral("\n---\n\n") + builtin.body.trimmed()
        + QLatin1Char('\n');
}

} // namespace PellarKit::NoteText
