#pragma once

#include <QString>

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
    // whole fits in maxSegmentBytes.
    static QString segment(const QString &stem, const QString &suffix = {});

    // The folder beside a note (its path in the export) that holds the note's
    // attachments, relative to the root: "Notes/Plan.md" has "Notes/Plan files".
    static QString attachmentFolder(const QString &notePath);

private:
    std::set<QString> m_files;
    std::set<QString> m_directories;
};

} // namespace PellarKit
