#include "BenchDocument.h"

#include <QStringList>

#include <array>
#include <random>

using namespace Qt::StringLiterals;

namespace ScrivletBench {

namespace {

constexpr std::array vocabulary{
    "render",  "layout",   "reader",   "article", "stream",   "window",    "engine",    "channel", "profile", "scheme",
    "package", "theme",    "font",     "height",  "frame",    "block",     "paragraph", "heading", "table",   "column",
    "list",    "item",     "quote",    "code",    "language", "token",     "parser",    "buffer",  "chunk",   "message",
    "bridge",  "host",     "page",     "script",  "style",    "colour",    "margin",    "padding", "scroll",  "image",
    "link",    "anchor",   "author",   "editor",  "draft",    "publish",   "comment",   "reply",   "thread",  "notes",
    "service", "request",  "response", "cache",   "quickly",  "carefully", "rarely",    "always",  "never",   "often",
    "the",     "a",        "of",       "and",     "with",     "without",   "before",    "after",   "between", "under",
    "over",    "into",     "small",    "large",   "early",    "late",      "simple",    "careful", "plain",   "bright",
    "quiet",   "measures", "returns",  "keeps",   "drops",    "sends",     "reads",     "writes",  "shows",   "hides",
};

constexpr std::array languages{"cpp", "python", "javascript", "typescript", "rust",
                               "go",  "json",   "bash",       "sql",        "java"};

// The template with %1 to %4 replaced; unlike QString::arg, a template
// need not use every value.
QString fill(QString line, const QString &a, const QString &b, const QString &n, const QString &s)
{
    return line.replace(u"%1"_s, a).replace(u"%2"_s, b).replace(u"%3"_s, n).replace(u"%4"_s, s);
}

class Writer final {
public:
    explicit Writer(std::uint32_t seed)
        : m_random(seed)
    {
    }

    QString text;

    // A number in [low, high], the same on every standard library (unlike
    // the distributions, whose results differ between libraries).
    int between(int low, int high) { return low + int(m_random() % std::uint32_t(high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    QString word() { return QString::fromLatin1(vocabulary[std::size_t(between(0, int(vocabulary.size()) - 1))]); }
    QString identifier() { return word() + u'_' + word(); }

    QString words(int count)
    {
        QStringList result;
        for (int i = 0; i < count; ++i)
            result.append(word());
        return result.join(u' ');
    }

    QString sentence()
    {
        QStringList parts;
        const int count = between(7, 18);
        for (int i = 0; i < count; ++i) {
            QString part = word();
            const int markup = between(1, 100);
            if (markup <= 4)
                part = u"**"_s + part + u"**"_s;
            else if (markup <= 8)
                part = u'*' + part + u'*';
            else if (markup <= 11)
                part = u'`' + identifier() + u"()`"_s;
            else if (markup <= 13)
                part = u"["_s + part + u" "_s + word() + u"](https://example.org/"_s + word() + u'/'
                    + QString::number(between(1, 9999)) + u')';
            parts.append(part);
        }
        QString result = parts.join(u' ');
        result[0] = result[0].toUpper();
        return result + (chance(10) ? u"?"_s : u"."_s);
    }

    QString paragraph()
    {
        QStringList sentences;
        const int count = between(3, 6);
        for (int i = 0; i < count; ++i)
            sentences.append(sentence());
        return sentences.join(u' ') + u"\n\n"_s;
    }

    QString title(int level)
    {
        QString heading = words(between(2, 6));
        heading[0] = heading[0].toUpper();
        return QString(level, u'#') + u' ' + heading + u"\n\n"_s;
    }

    QString list()
    {
        const int kind = between(1, 3); // bullets, numbers, tasks
        QString result;
        const int count = between(3, 7);
        for (int i = 0; i < count; ++i) {
            const QString marker = kind == 2 ? QString::number(i + 1) + u". "_s
                : kind == 3                  ? (chance(50) ? u"- [x] "_s : u"- [ ] "_s)
                                             : u"- "_s;
            result += marker + sentence() + u'\n';
            if (kind == 1 && chance(25)) {
                for (int j = between(1, 3); j > 0; --j)
                    result += u"  - "_s + sentence() + u'\n';
            }
        }
        return result + u'\n';
    }

    QString quote() { return u"> "_s + sentence() + u"\n> "_s + sentence() + u"\n\n"_s; }

    QString table()
    {
        const int columns = between(3, 5);
        const int rows = between(4, 10);
        QStringList header;
        QStringList rule;
        for (int c = 0; c < columns; ++c) {
            header.append(word());
            rule.append(c == 0 ? u":---"_s : c == columns - 1 ? u"---:"_s : u":---:"_s);
        }
        QString result = u"| "_s + header.join(u" | "_s) + u" |\n| "_s + rule.join(u" | "_s) + u" |\n"_s;
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c) {
                if (c == columns - 1)
                    cells.append(QString::number(between(0, 99999)));
                else if (chance(15))
                    cells.append(u'`' + identifier() + u'`');
                else
                    cells.append(words(between(1, 4)));
            }
            result += u"| "_s + cells.join(u" | "_s) + u" |\n"_s;
        }
        return result + u'\n';
    }

    QString codeLine(const QString &language)
    {
        const QString a = identifier();
        const QString b = identifier();
        const QString n = QString::number(between(0, 4096));
        const QString s = words(between(1, 3));
        const int shape = between(0, 3);
        if (language == u"cpp"_s) {
            const std::array lines{u"    auto %1 = std::make_unique<%2>(%3);"_s,
                                   u"    if (%1 > %3) return %2(\"%4\");"_s,
                                   u"    for (int i = 0; i < %3; ++i) %1.push_back(%2[i]); // %4"_s,
                                   u"    const std::string %1 = \"%4\"; %2 += %3;"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"python"_s) {
            const std::array lines{u"    %1 = %2(%3)"_s, u"    if %1 > %3:\n        return f\"%4 {%2}\""_s,
                                   u"    for item in range(%3):  # %4\n        %1.append(%2[item])"_s,
                                   u"    %1: dict[str, int] = {\"%4\": %3, **%2}"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"javascript"_s || language == u"typescript"_s) {
            const std::array lines{u"  const %1 = await %2(%3);"_s, u"  if (%1 > %3) return `%4 ${%2}`;"_s,
                                   u"  for (let i = 0; i < %3; i++) %1.push(%2[i]); // %4"_s,
                                   u"  let %1 = { name: '%4', size: %3, ...%2 };"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"rust"_s) {
            const std::array lines{u"    let %1 = %2(%3)?;"_s, u"    if %1 > %3 { return Err(\"%4\".into()); }"_s,
                                   u"    for i in 0..%3 { %1.push(%2[i]); } // %4"_s,
                                   u"    let mut %1: Vec<u32> = vec![%3; %2.len()];"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"go"_s) {
            const std::array lines{u"\t%1, err := %2(%3)"_s,
                                   u"\tif %1 > %3 {\n\t\treturn fmt.Errorf(\"%4: %v\", %2)\n\t}"_s,
                                   u"\tfor i := 0; i < %3; i++ { %1 = append(%1, %2[i]) } // %4"_s,
                                   u"\tvar %1 = map[string]int{\"%4\": %3}"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"json"_s)
            return fill(u"  \"%1\": { \"%2\": %3, \"label\": \"%4\", \"on\": true },"_s, a, b, n, s);
        if (language == u"bash"_s) {
            const std::array lines{u"%1=$(%2 --count %3)"_s, u"if [ \"$%1\" -gt %3 ]; then echo \"%4\"; fi"_s,
                                   u"for f in ./%1/*.txt; do %2 \"$f\" >> out.log; done # %4"_s,
                                   u"export %1=\"%4\" && ./%2 -n %3"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        if (language == u"sql"_s) {
            const std::array lines{u"SELECT %1, COUNT(*) FROM %2 WHERE size > %3 GROUP BY %1;"_s,
                                   u"UPDATE %2 SET %1 = '%4' WHERE id = %3;"_s,
                                   u"INSERT INTO %2 (%1, size) VALUES ('%4', %3);"_s,
                                   u"-- %4\nDELETE FROM %2 WHERE %1 IS NULL AND size < %3;"_s};
            return fill(lines[std::size_t(shape)], a, b, n, s);
        }
        const std::array lines{u"        var %1 = new %2(%3);"_s,
                               u"        if (%1 > %3) throw new IllegalStateException(\"%4\");"_s,
                               u"        for (int i = 0; i < %3; i++) %1.add(%2.get(i)); // %4"_s,
                               u"        final String %1 = \"%4\" + %2;"_s};
        return fill(lines[std::size_t(shape)], a, b, n, s);
    }

    QString code()
    {
        const QString language = QString::fromLatin1(languages[std::size_t(between(0, int(languages.size()) - 1))]);
        QString body;
        const int count = between(6, 28);
        if (language == u"json"_s) {
            body = u"{\n"_s;
            for (int i = 0; i < count; ++i)
                body += codeLine(language) + u'\n';
            body += u"  \"end\": null\n}\n"_s;
        } else {
            const QString name = identifier();
            const bool python = language == u"python"_s;
            const bool braces = !python && language != u"bash"_s && language != u"sql"_s;
            if (python)
                body = u"def "_s + name + u"(value):\n"_s;
            else if (language == u"rust"_s)
                body = u"fn "_s + name + u"(value: u32) -> Result<u32, String> {\n"_s;
            else if (language == u"go"_s)
                body = u"func "_s + name + u"(value int) error {\n"_s;
            else if (braces)
                body = u"int "_s + name + u"(int value) {\n"_s;
            for (int i = 0; i < count; ++i)
                body += codeLine(language) + u'\n';
            if (braces)
                body += u"}\n"_s;
        }
        return u"```"_s + language + u'\n' + body + u"```\n\n"_s;
    }

    void block()
    {
        const int kind = between(1, 100);
        if (kind <= 45)
            text += paragraph();
        else if (kind <= 62)
            text += list();
        else if (kind <= 80)
            text += code();
        else if (kind <= 92)
            text += table();
        else
            text += quote();
    }

private:
    std::mt19937 m_random;
};

} // namespace

QString makeArticle(qsizetype targetBytes, std::uint32_t seed)
{
    Writer writer(seed);
    writer.text = writer.title(1) + writer.paragraph();
    // Counting UTF-8 bytes as characters is exact: the text is ASCII.
    int blocksInSection = 0;
    while (writer.text.size() < targetBytes) {
        if (blocksInSection == 0) {
            writer.text += writer.title(writer.chance(70) ? 2 : 3);
            blocksInSection = writer.between(2, 6);
        }
        writer.block();
        --blocksInSection;
    }
    return writer.text;
}

} // namespace ScrivletBench
