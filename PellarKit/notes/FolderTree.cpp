#include "FolderTree.h"

#include <PellarKit/localization/Format.h>
#include <PellarKit/localization/ICUString.h>

#include <unicode/coll.h>

#include <algorithm>
#include <memory>

namespace PellarKit {

namespace {

// A collator per thread: ICU collators are cheap to clone and not meant to
// be shared by threads comparing at once.
icu::Collator *folderCollator()
{
    static const std::unique_ptr<icu::Collator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(
            icu::Collator::createInstance(icu::Locale::forLanguageTag("zh-Hans", status), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator>();
        collator->setStrength(icu::Collator::SECONDARY); // letter case ignored
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        return U_SUCCESS(status) ? std::move(collator) : std::unique_ptr<icu::Collator>();
    }();
    thread_local const std::unique_ptr<icu::Collator> own(prototype ? prototype->clone() : nullptr);
    return own.get();
}

QString parentKey(const Folder &folder) { return folder.parentId.value_or(QString()); }

} // namespace

FolderTree::FolderTree(std::vector<Folder> folders)
    : m_folders(std::move(folders))
{
    // A repeated id is known by its first folder, but every folder is a
    // child of its parent.
    for (const Folder &folder : m_folders) {
        m_byID.emplace(folder.id, folder);
        m_kids[parentKey(folder)].push_back(folder);
    }
    for (auto &[key, kids] : m_kids) {
        std::stable_sort(kids.begin(), kids.end(),
                         [](const Folder &a, const Folder &b) { return precedes(a.name, b.name); });
    }

    // Totals bottom-up with an explicit stack. A child that is still open on
    // the stack closes a cycle and counts nothing there.
    enum class State { open, done };
    std::map<QString, State> state;
    for (const Folder &start : m_folders) {
        if (state.count(start.id))
            continue;
        struct Frame {
            QString id;
            std::size_t next = 0;
            std::int64_t sum = 0;
        };
        std::vector<Frame> stack;
        stack.push_back({start.id, 0, 0});
        state[start.id] = State::open;
        while (!stack.empty()) {
            Frame &top = stack.back();
            const std::vector<Folder> *kids = kidsOf(top.id);
            if (kids && top.next < kids->size()) {
                const QString child = (*kids)[top.next++].id;
                const auto seen = state.find(child);
                if (seen == state.end()) {
                    state[child] = State::open;
                    stack.push_back({child, 0, 0});
                } else if (seen->second == State::done) {
                    top.sum = Format::saturatingAdd(top.sum, m_totals[child]);
                }
                continue;
            }
            const auto own = m_byID.find(top.id);
            const std::int64_t total
                = Format::saturatingAdd(own == m_byID.end() ? 0 : own->second.fileCount, top.sum);
            m_totals[top.id] = total;
            state[top.id] = State::done;
            stack.pop_back();
            if (!stack.empty())
                stack.back().sum = Format::saturatingAdd(stack.back().sum, total);
        }
    }
}

const FolderTree &FolderTree::empty()
{
    static const FolderTree tree;
    return tree;
}

bool FolderTree::precedes(const QString &a, const QString &b)
{
    icu::Collator *collator = folderCollator();
    if (!collator)
        return a.compare(b, Qt::CaseInsensitive) < 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = collator->compare(ICUString::from(a), ICUString::from(b), status);
    return U_SUCCESS(status) && order == UCOL_LESS;
}

QStringList FolderTree::parts(const QString &path)
{
    QStringList out;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        qsizetype begin = 0;
        qsizetype end = part.size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (begin < end && blank(part[begin]))
            ++begin;
        while (end > begin && blank(part[end - 1]))
            --end;
        if (end > begin)
            out.push_back(part.mid(begin, end - begin));
    }
    return out;
}

const std::vector<Folder> *FolderTree::kidsOf(const QString &parentKey) const
{
    const auto found = m_kids.find(parentKey);
    return found == m_kids.end() ? nullptr : &found->second;
}

std::vector<Folder> FolderTree::children(const std::optional<QString> &id) const
{
    const std::vector<Folder> *kids = kidsOf(id.value_or(QString()));
    return kids ? *kids : std::vector<Folder>{};
}

std::optional<Folder> FolderTree::get(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    const auto found = m_byID.find(*id);
    return found == m_byID.end() ? std::nullopt : std::optional<Folder>(found->second);
}

std::vector<Folder> FolderTree::chain(const std::optional<QString> &id) const
{
    std::vector<Folder> chain;
    std::set<QString> seen;
    for (auto folder = get(id); folder && seen.insert(folder->id).second; folder = get(folder->parentId))
        chain.push_back(*folder);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QString FolderTree::pathText(const std::optional<QString> &id) const
{
    QStringList names;
    for (const Folder &folder : chain(id))
        names.push_back(folder.name);
    return names.join(QStringLiteral(" / "));
}

std::int64_t FolderTree::total(const QString &id) const
{
    const auto found = m_totals.find(id);
    return found == m_totals.end() ? 0 : found->second;
}

std::set<QString> FolderTree::subtree(const QString &id) const
{
    std::set<QString> ids{id};
    std::vector<QString> pending{id};
    while (!pending.empty()) {
        const QString next = pending.back();
        pending.pop_back();
        if (const std::vector<Folder> *kids = kidsOf(next)) {
            for (const Folder &kid : *kids) {
                if (ids.insert(kid.id).second)
                    pending.push_back(kid.id);
            }
        }
    }
    return ids;
}

std::optional<Folder> FolderTree::byPath(const QString &path) const
{
    const QStringList names = parts(path);
    std::optional<Folder> found;
    QString parent;
    for (const QString &name : names) {
        const std::vector<Folder> *kids = kidsOf(parent);
        if (!kids)
            return std::nullopt;
        const auto match
            = std::find_if(kids->begin(), kids->end(), [&name](const Folder &folder) { return folder.name == name; });
        if (match == kids->end())
            return std::nullopt;
        found = *match;
        parent = match->id;
    }
    return found;
}

std::vector<FolderTree::FlatEntry> FolderTree::flat(const std::set<QString> &skipping) const
{
    std::vector<FlatEntry> out;
    std::set<QString> listed;
    struct Frame {
        const std::vector<Folder> *kids;
        std::size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    if (const std::vector<Folder> *top = kidsOf(QString()))
        stack.push_back({top, 0, 0});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next >= frame.kids->size()) {
            stack.pop_back();
            continue;
        }
        const Folder &folder = (*frame.kids)[frame.next++];
        const int depth = frame.depth;
        if (skipping.count(folder.id) || !listed.insert(folder.id).second)
            continue;
        out.push_back({folder, depth});
        if (const std::vector<Folder> *kids = kidsOf(folder.id))
            stack.push_back({kids, 0, depth + 1});
    }
    return out;
}

} // namespace PellarKit
