#include "NoteText.h"

#include "ExportNames.h"
#include "SpacesAndTabs.h"

#include <PellarKit/localization/Format.h>

#include <PellarKit/localization/ICURegex.h>
#include <PellarKit/localization/ICUString.h>

#include <PellarKit/client/TitleNormalizer.h>

#include <QUrl>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace PellarKit::NoteText {

namespace {

struct Range {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Calls `prose` for every stretch outside `code` (sorted, disjoint) and
// copies the code ranges verbatim, so the output keeps the input's order.
template <typename Rewrite>
QString rewriteOutside(const QString &text, const std::vector<Range> &code, Rewrite prose)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype position = 0;
    for (const auto &range : code) {
        out += prose(QStringView(text).mid(position, range.begin - position));
        out += QStringView(text).mid(range.begin, range.end - range.begin);
        position = range.end;
    }
    out += prose(QStringView(text).mid(position));
    return out;
}

// ---- block-level code -------------------------------------------------

struct Line {
    qsizetype begin; // first character
    qsizetype end; // the line feed, or the end of the text
    qsizetype next; // first character of the following line
};

std::vector<Line> splitLines(const QString &text)
{
    std::vector<Line> lines;
    qsizetype begin = 0;
    while (begin <= text.size()) {
        qsizetype feed = text.indexOf(QLatin1Char('\n'), begin);
        if (feed < 0) {
            lines.push_back({begin, text.size(), text.size() + 1});
            break;
        }
        lines.push_back({begin, feed, feed + 1});
        begin = feed + 1;
    }
    return lines;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A character of a scheme after its first letter.
bool isSchemeCharacter(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('.')
        || c == QLatin1Char('-');
}

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    });
}

// Leading white space in columns (a tab runs to the next multiple of four)
// and the index of the first other character.
std::pair<int, qsizetype> indentation(QStringView line)
{
    int columns = 0;
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        if (line[i] == QLatin1Char(' '))
            ++columns;
        else if (line[i] == QLatin1Char('\t'))
            columns += 4 - columns % 4;
        else
            break;
    }
    return {columns, i};
}

struct Fence {
    QChar mark;
    qsizetype length = 0;
};

// A fence is recognised at any indentation: fences inside nested list items
// are indented further than a top-level fence may be.
std::optional<Fence> fenceOpening(QStringView line)
{
    const auto [columns, first] = indentation(line);
    Q_UNUSED(columns);
    if (first >= line.size())
        return std::nullopt;
    const QChar mark = line[first];
    if (mark != QLatin1Char('`') && mark != QLatin1Char('~'))
        return std::nullopt;
    qsizetype run = first;
    while (run < line.size() && line[run] == mark)
        ++run;
    if (run - first < 3)
        return std::nullopt;
    if (mark == QLatin1Char('`') && line.mid(run).contains(QLatin1Char('`')))
        return std::nullopt;
    return Fence{mark, run - first};
}

bool closesFence(QStringView line, const Fence &fence)
{
    const qsizetype first = indentation(line).second;
    qsizetype run = first;
    while (run < line.size() && line[run] == fence.mark)
        ++run;
    return run - first >= fence.length && isBlank(line.mid(run));
}

struct ListItem {
    int content; // the column where the item's content begins
    bool codeFirst; // its first line is indented code
};

// The list item opening this line (the marker "-", "+", "*", or up to nine
// digits and "." or ")", then blanks), or absent when the line opens none. A
// thematic break ("* * *") is no item.
std::optional<ListItem> listItemOn(QStringView line)
{
    const auto [columns, first] = indentation(line);
    qsizetype at = first;
    if (at >= line.size())
        return std::nullopt;
    const QChar mark = line[at];
    if (mark == QLatin1Char('-') || mark == QLatin1Char('+') || mark == QLatin1Char('*')) {
        ++at;
        if (mark != QLatin1Char('+')) {
            qsizetype marks = 0;
            bool onlyMarks = true;
            for (qsizetype k = first; k < line.size() && onlyMarks; ++k) {
                if (line[k] == mark)
                    ++marks;
                else if (line[k] != QLatin1Char(' ') && line[k] != QLatin1Char('\t') && line[k] != QLatin1Char('\r'))
                    onlyMarks = false;
            }
            if (onlyMarks && marks >= 3)
                return std::nullopt;
        }
    } else {
        while (at < line.size() && at - first < 9 && isAsciiDigit(line[at]))
            ++at;
        if (at == first || at >= line.size() || (line[at] != QLatin1Char('.') && line[at] != QLatin1Char(')')))
            return std::nullopt;
        ++at;
    }
    const int markerEnd = columns + static_cast<int>(at - first);
    if (isBlank(line.mid(at)))
        return ListItem{markerEnd + 1, false};
    if (!SpacesAndTabs::isBlank(line[at]))
        return std::nullopt;
    int column = markerEnd;
    qsizetype k = at;
    for (; k < line.size() && SpacesAndTabs::isBlank(line[k]); ++k)
        column = line[k] == QLatin1Char('\t') ? column + 4 - column % 4 : column + 1;
    // Five blanks or more: the content is indented code one blank after the
    // marker.
    if (column - markerEnd > 4)
        return ListItem{markerEnd + 1, true};
    return ListItem{column, false};
}

// Fenced blocks (an unclosed one runs to the end) and indented blocks, which
// start after a blank line or at the start of the text and run on through
// indented and blank lines. Inside a list item, indentation counts from the
// item's content, so a continuation paragraph indented under its item is
// prose.
std::vector<Range> blockCode(const QString &text)
{
    std::vector<Range> code;
    auto mark = [&code](qsizetype begin, qsizetype end) {
        if (!code.empty() && code.back().end == begin)
            code.back().end = end;
        else
            code.push_back({begin, end});
    };
    std::optional<Fence> fence;
    std::optional<int> indentedFrom; // the column an indented block counts from
    std::vector<int> items; // content columns of the open list items, innermost last
    bool afterBlank = true;
    for (const auto &line : splitLines(text)) {
        const QStringView content = QStringView(text).mid(line.begin, line.end - line.begin);
        const qsizetype end = std::min(line.next, text.size());
        const bool blank = isBlank(content);
        if (fence) {
            mark(line.begin, end);
            if (closesFence(content, *fence))
                fence.reset();
            afterBlank = false;
            continue;
        }
        const int columns = indentation(content).first;
        if (indentedFrom) {
            if (blank || columns >= *indentedFrom + 4) {
                mark(line.begin, end);
                afterBlank = blank;
                continue;
            }
            indentedFrom.reset();
        }
        if (blank) {
            afterBlank = true;
            continue;
        }
        // After a blank line, a line indented less than an item's content
        // has left that item; without one it may continue its paragraph.
        if (afterBlank) {
            while (!items.empty() && columns < items.back())
                items.pop_back();
        }
        const int container = items.empty() ? 0 : items.back();
        if (auto opening = fenceOpening(content)) {
            fence = opening;
            mark(line.begin, end);
        } else if (afterBlank && columns >= container + 4) {
            indentedFrom = container;
            mark(line.begin, end);
        } else if (auto item = listItemOn(content); item && columns < container + 4) {
            while (!items.empty() && columns < items.back())
                items.pop_back();
            items.push_back(item->content);
            if (item->codeFirst) {
                indentedFrom = item->content;
                mark(line.begin, end);
            }
        }
        afterBlank = false;
    }
    return code;
}

// ---- inline constructs --------------------------------------------------

// Which characters a backslash escapes, found in one pass: asking for each
// character on its own would walk back over every backslash before it.
class Escapes {
public:
    explicit Escapes(QStringView text)
        : m_escaped(static_cast<std::size_t>(text.size()), 0)
    {
        qsizetype run = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_escaped[static_cast<std::size_t>(i)] = run % 2 == 1;
            run = text[i] == QLatin1Char('\\') ? run + 1 : 0;
        }
    }

    bool at(qsizetype i) const { return m_escaped[static_cast<std::size_t>(i)]; }

private:
    std::vector<char> m_escaped;
};

// Where the paragraph around `i` ends: the start of the next blank line.
class ParagraphBreaks {
public:
    explicit ParagraphBreaks(QStringView text)
    {
        qsizetype feed = text.indexOf(QLatin1Char('\n'));
        while (feed >= 0) {
            qsizetype next = feed + 1;
            while (next < text.size()
                   && (text[next] == QLatin1Char(' ') || text[next] == QLatin1Char('\t')
                       || text[next] == QLatin1Char('\r')))
                ++next;
            if (next < text.size() && text[next] == QLatin1Char('\n'))
                m_breaks.push_back(feed);
            feed = text.indexOf(QLatin1Char('\n'), feed + 1);
        }
    }

    bool between(qsizetype from, qsizetype to) const
    {
        auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), from);
        return it != m_breaks.end() && *it < to;
    }

    bool at(qsizetype feed) const { return std::binary_search(m_breaks.begin(), m_breaks.end(), feed); }

private:
    std::vector<qsizetype> m_breaks;
};

// Inline code spans: a run of n backticks up to the next run of exactly n,
// within one paragraph.
std::vector<Range> codeSpans(QStringView text, const ParagraphBreaks &breaks, const Escapes &escapes)
{
    struct Run {
        qsizetype position;
        qsizetype length;
    };
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('`')) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] == QLatin1Char('`'))
            ++end;
        qsizetype start = i;
        if (escapes.at(i))
            ++start;
        if (end > start)
            runs.push_back({start, end - start});
        i = end;
    }
    std::map<qsizetype, std::vector<std::size_t>> byLength;
    for (std::size_t k = 0; k < runs.size(); ++k)
        byLength[runs[k].length].push_back(k);

    std::vector<Range> spans;
    qsizetype covered = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Run &open = runs[k];
        if (open.position < covered)
            continue;
        const auto &same = byLength[open.length];
        auto next = std::upper_bound(same.begin(), same.end(), k);
        if (next == same.end())
            continue;
        const Run &close = runs[*next];
        if (breaks.between(open.position, close.position))
            continue;
        spans.push_back({open.position, close.position + close.length});
        covered = close.position + close.length;
    }
    return spans;
}

// Pairs each opening character with its closing partner, ignoring code spans
// and escapes; an unmatched opener has no partner. Nesting never crosses a
// paragraph break.
std::vector<qsizetype> partners(QStringView text, const std::vector<char> &inCode, const ParagraphBreaks &breaks,
                                const Escapes &escapes, QChar open, QChar close)
{
    std::vector<qsizetype> partner(static_cast<std::size_t>(text.size()), -1);
    std::vector<qsizetype> stack;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inCode[static_cast<std::size_t>(i)])
            continue;
        if (c == QLatin1Char('\n') && breaks.at(i)) {
            stack.clear();
        } else if (c == open && !escapes.at(i)) {
            stack.push_back(i);
        } else if (c == close && !escapes.at(i) && !stack.empty()) {
            partner[static_cast<std::size_t>(stack.back())] = i;
            stack.pop_back();
        }
    }
    return partner;
}

// The end of an autolink, HTML tag or HTML comment opening at `i` ("<"), or
// -1 when there is none.
// Where each "-->" of a stretch is, so that every "<!--" finds its end by a
// lookup instead of a search to the end of the text.
class CommentEnds {
public:
    explicit CommentEnds(QStringView text)
    {
        for (qsizetype at = text.indexOf(u"-->"); at >= 0; at = text.indexOf(u"-->", at + 1))
            m_ends.push_back(at);
    }

    // The first "-->" at or after `from`, or -1.
    qsizetype from(qsizetype from) const
    {
        const auto it = std::lower_bound(m_ends.begin(), m_ends.end(), from);
        return it == m_ends.end() ? -1 : *it;
    }

private:
    std::vector<qsizetype> m_ends;
};

qsizetype angleConstructEnd(QStringView text, qsizetype i, const ParagraphBreaks &breaks,
                            const CommentEnds &commentEnds)
{
    constexpr qsizetype longest = 4096;
    const qsizetype limit = std::min(text.size(), i + longest);
    qsizetype j = i + 1;
    if (text.mid(i).startsWith(u"<!--")) {
        const qsizetype close = commentEnds.from(i + 4);
        return close >= 0 && close < limit && !breaks.between(i, close) ? close + 3 : -1;
    }
    // Autolink: a scheme of 2 to 32 characters, ":", then no blank, "<" or control.
    if (j < limit && isAsciiLetter(text[j])) {
        qsizetype k = j + 1;
        while (k < limit && k - j < 32 && isSchemeCharacter(text[k]))
            ++k;
        if (k - j >= 2 && k < limit && text[k] == QLatin1Char(':')) {
            qsizetype m = k + 1;
            while (m < limit && text[m] != QLatin1Char('>') && text[m] != QLatin1Char('<') && text[m].unicode() > 0x20)
                ++m;
            if (m < limit && text[m] == QLatin1Char('>'))
                return m + 1;
        }
    }
    // Tag: "<name", "</name", then ">" or "/>" or white space and attributes.
    if (j < limit && text[j] == QLatin1Char('/'))
        ++j;
    if (j >= limit || !isAsciiLetter(text[j]))
        return -1;
    while (j < limit && (isAsciiLetter(text[j]) || isAsciiDigit(text[j]) || text[j] == QLatin1Char('-')))
        ++j;
    if (j >= limit)
        return -1;
    if (text[j] == QLatin1Char('>'))
        return j + 1;
    if (text[j] == QLatin1Char('/'))
        return j + 1 < limit && text[j + 1] == QLatin1Char('>') ? j + 2 : -1;
    if (!text[j].isSpace())
        return -1;
    while (j < limit && text[j] != QLatin1Char('>') && text[j] != QLatin1Char('<'))
        ++j;
    if (j < limit && text[j] == QLatin1Char('>') && !breaks.between(i, j))
        return j + 1;
    return -1;
}

bool startsLineWithSmallIndent(QStringView text, qsizetype i)
{
    qsizetype spaces = 0;
    qsizetype k = i;
    while (k > 0 && text[k - 1] == QLatin1Char(' ') && spaces <= 3) {
        --k;
        ++spaces;
    }
    return spaces <= 3 && (k == 0 || text[k - 1] == QLatin1Char('\n'));
}

// The end of the line of a link reference definition whose label runs from
// `open` ("[") to `close` ("]", followed by ":"), or -1 when the line is
// something else: a definition is the destination, then nothing or a quoted
// or parenthesised title, then only blanks to the end of the line.
qsizetype referenceDefinitionEnd(QStringView text, qsizetype open, qsizetype close, const Escapes &escapes)
{
    if (!startsLineWithSmallIndent(text, open))
        return -1;
    const QStringView label = text.mid(open + 1, close - open - 1);
    if (std::all_of(label.begin(), label.end(), [](QChar c) { return c.isSpace(); }))
        return -1;
    auto lineEnd = [&text](qsizetype from) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), from);
        return feed < 0 ? text.size() : feed;
    };
    auto atLineEnd = [&text](qsizetype at) {
        return at >= text.size() || text[at] == QLatin1Char('\n')
            || (text[at] == QLatin1Char('\r') && (at + 1 >= text.size() || text[at + 1] == QLatin1Char('\n')));
    };
    qsizetype at = close + 2;
    while (at < text.size() && SpacesAndTabs::isBlank(text[at]))
        ++at;
    // A destination on the next line leaves nothing here to keep apart.
    if (atLineEnd(at))
        return -1;

    if (text[at] == QLatin1Char('<')) {
        ++at;
        while (at < text.size() && text[at] != QLatin1Char('\n')
               && !((text[at] == QLatin1Char('>') || text[at] == QLatin1Char('<')) && !escapes.at(at)))
            ++at;
        if (at >= text.size() || text[at] != QLatin1Char('>'))
            return -1;
        ++at;
    } else {
        int depth = 0;
        const qsizetype start = at;
        for (; at < text.size() && text[at].unicode() > 0x20; ++at) {
            if (escapes.at(at))
                continue;
            if (text[at] == QLatin1Char('('))
                ++depth;
            else if (text[at] == QLatin1Char(')') && --depth < 0)
                return -1;
        }
        if (at == start || depth != 0)
            return -1;
    }

    const qsizetype destinationEnd = at;
    while (at < text.size() && SpacesAndTabs::isBlank(text[at]))
        ++at;
    if (atLineEnd(at))
        return lineEnd(at);
    if (at == destinationEnd)
        return -1;
    const QChar quote = text[at];
    const QChar closing = quote == QLatin1Char('(') ? QLatin1Char(')') : quote;
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'') && quote != QLatin1Char('('))
        return -1;
    for (++at; at < text.size() && text[at] != QLatin1Char('\n'); ++at) {
        if (text[at] == closing && !escapes.at(at))
            break;
        if (quote == QLatin1Char('(') && text[at] == QLatin1Char('(') && !escapes.at(at))
            return -1;
    }
    if (at >= text.size() || text[at] != closing)
        return -1;
    ++at;
    while (at < text.size() && SpacesAndTabs::isBlank(text[at]))
        ++at;
    return atLineEnd(at) ? lineEnd(at) : -1;
}

// Everything in a prose stretch that autolinking must not touch.
std::vector<Range> inlineProtected(QStringView text)
{
    const ParagraphBreaks breaks(text);
    const Escapes escapes(text);
    const CommentEnds commentEnds(text);
    std::vector<Range> kept = codeSpans(text, breaks, escapes);
    std::vector<char> inCode(static_cast<std::size_t>(text.size()), 0);
    for (const auto &span : kept)
        std::fill(inCode.begin() + span.begin, inCode.begin() + span.end, 1);
    const auto bracket = partners(text, inCode, breaks, escapes, QLatin1Char('['), QLatin1Char(']'));
    const auto paren = partners(text, inCode, breaks, escapes, QLatin1Char('('), QLatin1Char(')'));
    auto partnerOf
        = [](const std::vector<qsizetype> &table, qsizetype i) { return table[static_cast<std::size_t>(i)]; };

    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (inCode[static_cast<std::size_t>(i)] || escapes.at(i)) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('<')) {
            const qsizetype end = angleConstructEnd(text, i, breaks, commentEnds);
            if (end > 0) {
                kept.push_back({i, end});
                i = end;
                continue;
            }
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = partnerOf(bracket, i);
            const qsizetype after = close + 1;
            if (close > 0 && after < text.size()) {
                qsizetype end = -1;
                if (text[after] == QLatin1Char('(') && partnerOf(paren, after) > 0)
                    end = partnerOf(paren, after) + 1;
                else if (text[after] == QLatin1Char('[') && partnerOf(bracket, after) > 0)
                    end = partnerOf(bracket, after) + 1;
                else if (text[after] == QLatin1Char(':'))
                    end = referenceDefinitionEnd(text, i, close, escapes);
                if (end > 0) {
                    kept.push_back({i, end});
                    i = end;
                    continue;
                }
            }
        }
        ++i;
    }
    std::sort(kept.begin(), kept.end(), [](const Range &a, const Range &b) { return a.begin < b.begin; });
    std::vector<Range> merged;
    for (const auto &range : kept) {
        if (!merged.empty() && range.begin < merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

// Where an address ends: before trailing sentence punctuation, and before a
// closing "]" that has no opening partner inside it, so "[see https://h/a]"
// keeps its bracket outside the link.
qsizetype addressEnd(QStringView url)
{
    const qsizetype opening = url.count(QLatin1Char('['));
    qsizetype closing = url.count(QLatin1Char(']'));
    qsizetype cut = url.size();
    for (;;) {
        const qsizetype before = cut;
        while (cut > 0 && QStringView(u".,;:!?'*").contains(url[cut - 1]))
            --cut;
        if (cut > 0 && url[cut - 1] == QLatin1Char(']') && opening < closing) {
            --cut;
            --closing;
        }
        if (cut == before)
            return cut;
    }
}

QString linkBareAddresses(QStringView piece)
{
    if (!piece.contains(u"http"))
        return piece.toString();
    static const auto address = ICURegex::compile(uR"((^|[^<(\w/])(https?://[A-Za-z0-9\-._~:/?#\[\]@!\$\&'*+,;=%]+))");
    return ICURegex::replaceEach(piece, *address, [](const icu::RegexMatcher &match, UErrorCode &status) {
        const QString lead = ICUString::toQString(match.group(1, status));
        const QString url = ICUString::toQString(match.group(2, status));
        const qsizetype cut = addressEnd(url);
        return lead + QLatin1Char('<') + url.left(cut) + QLatin1Char('>') + url.mid(cut);
    });
}

QString linkProse(QStringView stretch)
{
    const QString text = stretch.toString();
    return rewriteOutside(text, inlineProtected(text), linkBareAddresses);
}

// The platform's own code pattern for attachment links: fenced runs between
// three backticks and inline spans on one line.
std::vector<Range> backtickCode(const QString &text)
{
    static const auto pattern = ICURegex::compile(u"(```[\\s\\S]*?```|`[^`\\n]*`)");
    std::vector<Range> code;
    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(source, status));
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status))
        code.push_back({matcher->start(status), matcher->end(status)});
    return U_SUCCESS(status) ? code : std::vector<Range>{};
}

} // namespace

QString body(const QString &content, const std::optional<QString> &title)
{
    if (!title)
        return linkURLs(content);
    // A title that reduces to nothing is a prefix of every heading: a note
    // titled "" or "!!!" loses whatever first-level heading it opens with.
    const QString wanted = TitleNormalizer::normalize(title->normalized(QString::NormalizationForm_C));
    // The heading is matched on its own line: horizontal white space after
    // "#", the heading text up to the line feed, never into the next line.
    static const auto heading = ICURegex::compile(u"^\\s*#[ \\t]+([^\\n]+)(\\n|$)");
    const icu::UnicodeString source = ICUString::from(content);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(heading->matcher(source, status));
    if (U_SUCCESS(status) && matcher->lookingAt(status) && U_SUCCESS(status)) {
        const QString text = ICUString::toQString(matcher->group(1, status));
        const int32_t end = matcher->end(status);
        if (U_SUCCESS(status)
            && TitleNormalizer::normalize(text.normalized(QString::NormalizationForm_C)).startsWith(wanted))
            return linkURLs(content.mid(end));
    }
    return linkURLs(content);
}

QString linkURLs(const QString &text)
{
    if (!text.contains(QLatin1String("http")))
        return text;
    return rewriteOutside(text, blockCode(text), linkProse);
}

namespace {

bool isHex(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The address with everything that could end a link destination between "<"
// and ">", start a title or an HTML attribute, or be read as an escape
// percent-encoded; everything else printable ASCII stays as the service wrote
// it so that signed addresses keep working.
QString encodedDestination(const QString &url)
{
    static const QString unsafe = QStringLiteral(" \"'()<>\\`{}|^");
    QString out;
    out.reserve(url.size());
    const QByteArray utf8 = url.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const QChar c = QLatin1Char(static_cast<char>(byte));
        const bool stray = byte == '%'
            && !(i + 2 < utf8.size() && isHex(QLatin1Char(utf8[i + 1])) && isHex(QLatin1Char(utf8[i + 2])));
        if (byte <= 0x20 || byte >= 0x7F || unsafe.contains(c) || stray) {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        } else {
            out += c;
        }
    }
    return out;
}

// Whether the text opens with a scheme, "letter *(letter / digit / + - .) :",
// as a browser reads it.
bool startsWithScheme(QStringView text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(':'))
            return true;
        if (!isSchemeCharacter(c))
            return false;
    }
    return false;
}

} // namespace

std::optional<QString> markdownDestination(const QString &url)
{
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        && !url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty())
        return std::nullopt;
    return encodedDestination(url);
}

std::optional<QString> attachmentDestination(const QString &url)
{
    if (auto absolute = markdownDestination(url))
        return absolute;
    if (url.isEmpty() || startsWithScheme(url))
        return std::nullopt;
    // Encoded, the address holds no blank or control a browser would drop,
    // so it cannot become a scheme on the way to the page either.
    const QString encoded = encodedDestination(url);
    if (startsWithScheme(encoded))
        return std::nullopt;
    return encoded;
}

namespace {

// Asks the file service for a reduced image. The parameter joins the query,
// before any fragment, where the service can see it.
QString withSmallSize(const QString &destination)
{
    const qsizetype hash = destination.indexOf(QLatin1Char('#'));
    QString address = hash < 0 ? destination : destination.left(hash);
    address += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    address += QStringLiteral("size=small");
    return hash < 0 ? address : address + destination.mid(hash);
}

// Internal links outside code resolved against `urls` (id to address); with
// `dropFiles`, a line holding only a plain link to one of `fileIDs` goes.
QString resolveLinks(const QString &text, const std::map<QString, QString> &urls, const std::set<QString> &fileIDs,
                     bool dropFiles, ImageSize imageSize)
{
    if (!text.contains(QLatin1String("pellar:")))
        return text;
    // A line of its own, Windows line ending included, so no empty line is
    // left behind in such a note.
    static const auto standalone
        = ICURegex::compile(u"(?m)^[ \\t]*\\[[^\\]\\n]*\\]\\(pellar:([0-9a-f-]{36})\\)[ \\t]*(\\r?\\n|$)");
    static const auto link = ICURegex::compile(u"(!?)\\[([^\\]\\n]*)\\]\\(pellar:([0-9a-f-]{36})\\)");
    auto rewrite = [&](QStringView piece) {
        if (!piece.contains(u"pellar:"))
            return piece.toString();
        QString kept = piece.toString();
        if (dropFiles && !fileIDs.empty()) {
            kept = ICURegex::replaceEach(kept, *standalone, [&](const icu::RegexMatcher &match, UErrorCode &status) {
                const QString id = ICUString::toQString(match.group(1, status));
                return fileIDs.count(id) ? QString() : ICUString::toQString(match.group(status));
            });
        }
        return ICURegex::replaceEach(kept, *link, [&](const icu::RegexMatcher &match, UErrorCode &status) {
            const QString mark = ICUString::toQString(match.group(1, status));
            const QString label = ICUString::toQString(match.group(2, status));
            const QString id = ICUString::toQString(match.group(3, status));
            std::optional<QString> destination;
            if (auto found = urls.find(id); found != urls.end())
                destination = attachmentDestination(found->second);
            if (!destination)
                return label;
            if (imageSize == ImageSize::small && !mark.isEmpty())
                destination = withSmallSize(*destination);
            return mark + QLatin1Char('[') + label + QStringLiteral("](<") + *destination + QStringLiteral(">)");
        });
    };
    return rewriteOutside(text, backtickCode(text), rewrite);
}

// The attachments that links and exports use: the first of each id.
std::vector<const Attachment *> firstOfEachID(const std::vector<Attachment> &attachments)
{
    std::vector<const Attachment *> first;
    std::set<QString> seen;
    for (const auto &attachment : attachments) {
        if (seen.insert(attachment.id).second)
            first.push_back(&attachment);
    }
    return first;
}

// A relative path as a link destination between "<" and ">": spaces stay
// readable; what would end the destination, break its line or be read as an
// escape is percent-encoded, and so is "%" itself, so that a reader decoding
// the link gets the file's real name back.
QString linkPathDestination(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (const char32_t c : path.toUcs4()) {
        const bool encode = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == u'%' || c == u'<'
            || c == u'>' || c == u'\\';
        if (!encode) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            out += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

QString withAttachmentURLs(const QString &text, const std::vector<std::pair<QString, QString>> &urls,
                           ImageSize imageSize)
{
    std::map<QString, QString> byID;
    for (const auto &[id, url] : urls)
        byID.emplace(id, url);
    return resolveLinks(text, byID, {}, false, imageSize);
}

QString withAttachments(const QString &text, const std::vector<Attachment> &attachments, bool dropStandaloneFiles,
                        ImageSize imageSize)
{
    if (!text.contains(QLatin1String("pellar:")))
        return text;
    std::map<QString, QString> byID;
    std::set<QString> fileIDs;
    for (const Attachment *attachment : firstOfEachID(attachments)) {
        byID.emplace(attachment->id, attachment->url);
        if (!attachment->isImage())
            fileIDs.insert(attachment->id);
    }
    return resolveLinks(text, byID, fileIDs, dropStandaloneFiles, imageSize);
}

QStringList referencedIDs(const QString &text)
{
    static const auto target = ICURegex::compile(u"pellar:([0-9a-f-]{36})");
    QStringList ids;
    std::set<QString> seen;
    if (!text.contains(QLatin1String("pellar:")))
        return ids;
    const icu::UnicodeString source = ICUString::from(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(target->matcher(source, status));
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const QString id = ICUString::toQString(matcher->group(1, status));
        if (U_SUCCESS(status) && seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}

ExportedNote exportedAttachments(const QString &path, const QString &content,
                                 const std::vector<Attachment> &attachments, ExportNames *names)
{
    if (attachments.empty())
        return {content, {}};
    ExportNames ownNames;
    ExportNames &used = names ? *names : ownNames;

    const QString folder = ExportNames::attachmentFolder(path);
    const QString folderName = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    std::map<QString, QString> linkPaths;
    std::vector<ExportedFile> files;
    for (const Attachment *attachment : firstOfEachID(attachments)) {
        const QString name = Format::fileName(attachment->filename);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A very long "extension" is no extension: it would leave no room
        // for the name.
        const bool split = dot > 0 && name.size() - dot <= 32;
        const QString stem = split ? name.left(dot) : name;
        const QString extension = split ? name.mid(dot) : QString();

        const QString series
            = QStringLiteral("attachment") + QChar(0) + folder + QChar(0) + stem + QChar(0) + extension;
        const QString filePath = used.claimFirstFree(series, [&](int n) {
            return folder + QLatin1Char('/')
                + ExportNames::segment(stem, n == 1 ? extension : QStringLiteral(" (%1)").arg(n) + extension);
        });
        const QString candidate = filePath.mid(folder.size() + 1);

        linkPaths.emplace(attachment->id, folderName + QLatin1Char('/') + candidate);
        files.push_back({filePath, attachment->originalUrl.value_or(attachment->url)});
    }

    static const auto link = ICURegex::compile(u"(!?\\[[^\\]\\n]*\\])\\(pellar:([0-9a-f-]{36})\\)");
    const QString rewritten
        = ICURegex::replaceEach(content, *link, [&](const icu::RegexMatcher &match, UErrorCode &status) {
              const QString id = ICUString::toQString(match.group(2, status));
              const auto found = linkPaths.find(id);
              if (found == linkPaths.end())
                  return ICUString::toQString(match.group(status));
              return ICUString::toQString(match.group(1, status)) + QStringLiteral("(<")
                  + linkPathDestination(found->second) + QStringLiteral(">)");
          });
    return {rewritten, files};
}

} // namespace PellarKit::NoteText
