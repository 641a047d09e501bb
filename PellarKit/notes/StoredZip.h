#pragma once

#include "StoredZipError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// An uncompressed ("stored") zip archive written in memory, readable by every
// unzip tool.
namespace PellarKit::StoredZip {

struct Entry final {
    QString path; // "/" between directories, relative
    QByteArray data;
    QDateTime modified;
};

// The whole archive. Throws StoredZipError rather than write one the format
// cannot represent (the classic limits: 65535 entries, 4 GiB, names of 65535
// bytes, years 1980 to 2107; earlier years are stored as 1980) or whose names
// could escape the folder it is unpacked into or overwrite one another.
// Times are the machine's local wall time in the Gregorian calendar.
QByteArray make(const std::vector<Entry> &entries);

// The zip format's CRC-32.
std::uint32_t crc32(const QByteArray &data);

} // namespace PellarKit::StoredZip
