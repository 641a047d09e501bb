#pragma once

#include "Folder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace PellarKit {

// The folders of a user as a tree, worked out once from the flat list the
// service sends. The first folder of a repeated id is the one lookups by id
// find; every folder is among its parent's children. Totals hold at the ends
// of the 64-bit range. Walks never run without bound: a chain of parents that comes back
// to itself is cut where it closes, and nothing recurses.
class FolderTree final {
public:
    struct FlatEntry final {
        Folder folder;
        int depth = 0; // 0 for top-level folders
        friend bool operator==(const FlatEntry &, const FlatEntry &) = default;
    };

    FolderTree() = default;
    explicit FolderTree(std::vector<Folder> folders);

    static const FolderTree &empty();

    // Folder order: case ignored, digit runs by value, under the "zh-Hans"
    // collation (so Han names sort by their Mandarin reading among Latin
    // ones), compared after NFC.
    static bool precedes(const QString &a, const QString &b);

    // A typed path split at "/", each part trimmed of spaces and tabs, empty
    // parts dropped.
    static QStringList parts(const QString &path);

    const std::vector<Folder> &folders() const { return m_folders; }

    // Sorted children; an absent or empty id gives the top-level folders.
    std::vector<Folder> children(const std::optional<QString> &id) const;
    std::optional<Folder> get(const std::optional<QString> &id) const;
    // The folder and its ancestors, top-level first; empty for an unknown id.
    std::vector<Folder> chain(const std::optional<QString> &id) const;
    // "Work / 2024 / Q1"; "" for an unknown id.
    QString pathText(const std::optional<QString> &id) const;
    // The folder's own notes and those of every folder below it.
    std::int64_t total(const QString &id) const;
    // The id and the ids of all folders below it.
    std::set<QString> subtree(const QString &id) const;
    // The folder reached from the top level by exact names, the first in
    // folder order among equal names.
    std::optional<Folder> byPath(const QString &path) const;
    // Every folder reachable from the top level, depth first, each before its
    // children; a skipped folder takes its whole subtree with it.
    std::vector<FlatEntry> flat(const std::set<QString> &skipping = {}) const;

    friend bool operator==(const FolderTree &a, const FolderTree &b) { return a.m_folders == b.m_folders; }

private:
    const std::vector<Folder> *kidsOf(const QString &parentKey) const;

    std::vector<Folder> m_folders;
    std::map<QString, Folder> m_byID;
    std::map<QString, std::vector<Folder>> m_kids;
    std::map<QString, std::int64_t> m_totals;
};

} // namespace PellarKit
