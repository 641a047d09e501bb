/*
 * Builds the exception thrown when an archive cannot be written, with a fixed English sentence as
 * what(). The entry's path is not part of that sentence, so a handler that wants to name the entry
 * reads path().
 */
#include "StoredZipError.h"

namespace PellarKit {

namespace {

const char *describe(StoredZipError::Reason reason)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new Reason.
    switch (reason) {
    case StoredZipError::Reason::unsafePath:
        return "zip entry name could leave the folder it is unpacked into";
    case StoredZipError::Reason::duplicatePath:
        return "zip entry name is already taken by another entry";
    case StoredZipError::Reason::tooManyEntries:
        return "zip archive would hold more than 65535 entries";
    case StoredZipError::Reason::tooLarge:
        return "zip entry or archive would reach 4 GiB";
    case StoredZipError::Reason::nameTooLong:
        return "zip entry name is longer than 65535 bytes";
    case StoredZipError::Reason::dateOutOfRange:
        return "zip entry is dated after 2107";
    }
    return "zip archive cannot be written";
}

} // namespace

StoredZipError::StoredZipError(Reason reason, const QString &path)
    : std::runtime_error(describe(reason))
    , m_reason(reason)
    , m_path(path)
{
}

} // namespace PellarKit
