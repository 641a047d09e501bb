#pragma once

#include <QString>

#include <stdexcept>

namespace PellarKit {

// Why an archive could not be written: the classic zip format cannot hold
// the input, or an entry's name is one that could land outside the folder
// the archive is unpacked into or on top of another entry.
class StoredZipError final : public std::runtime_error {
public:
    enum class Reason {
        unsafePath, // empty, absolute, "." or ".." segment, empty segment, backslash, NUL
        duplicatePath, // same as an earlier entry after NFC and case folding, or a file where a directory is
        tooManyEntries, // more than 65535
        tooLarge, // an entry, the central directory or the archive reaching 4 GiB
        nameTooLong, // more than 65535 bytes of UTF-8
        dateOutOfRange, // a year after 2107
    };

    StoredZipError(Reason reason, const QString &path);

    Reason reason() const { return m_reason; }
    // The entry at fault; empty for limits of the whole archive.
    const QString &path() const { return m_path; }

private:
    Reason m_reason;
    QString m_path;
};

} // namespace PellarKit
