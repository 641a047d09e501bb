#pragma once

#include <QString>

#include <map>
#include <set>

namespace PellarKit {

// The paths an export has handed out, for all its notes and attachments at
// once. Two paths are the same when they agree after NFC and case folding,
// the way case-insensitive and normalising file systems see them; a file may
// also not take the path of a directory, nor lie below a file.
class ExportNames final {
public:
    // Longest file or directory name, in UTF-8 bytes, that common file
    // systems accept.
    static constexpr int maxSegmentBytes = 255;

    bool isFree(const QString &path) const;
    // Marks the file and every directory above it as used.
    void claimFile(const QString &path);
    void claimDirectory(const QString &path);

    // The form in which paths are compared.
    static QString key(const QString &path);

    // `stem` + `suffix`, the stem cut at a character boundary so that the
    // whole fits in maxSegmentBytes. Controls (C0, DEL, C1) become "-" and a
    // lone surrogate U+FFFD, so that the name is written and unpacked as it
    // is compared: no tool drops or merges a character of it.
    static QString segment(const QString &stem, const QString &suffix = {});

    // The first of candidate(1), candidate(2), ... that is free, claimed as a
    // file. Every call with one `series` must name the same candidates; the
    // series then goes on where it stopped, since every candidate it passed
    // is still taken.
    template <typename Candidate>
    QString claimFirstFree(const QString &series, Candidate candidate)
    {
        int &n = m_nextOfSeries.try_emplace(series, 1).first->second;
        QString path = candidate(n);
        while (!isFree(path))
            path = candidate(++n);
        ++n;
        claimFile(path);
        return path;
    }

    // The folder beside a note (its path in the export) that holds the note's
    // attachments, relative to the root: "Notes/Plan.md" has "Notes/Plan files".
    static QString attachmentFolder(const QString &notePath);

private:
    std::set<QString> m_files;
    std::set<QString> m_directories;
    std::map<QString, int> m_nextOfSeries;
};

} // namespace PellarKit
