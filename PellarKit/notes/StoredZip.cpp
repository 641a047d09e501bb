/*
 * Writes a ZIP archive in memory with its entries uncompressed. A first pass validates every entry
 * and adds up the exact sizes; a second writes each header and its data while building the central
 * directory alongside, which is appended last with the end record. Refusals are thrown as
 * StoredZipError before any output is built. The classic 32-bit format is used throughout, so the
 * limits checked first are what make the later narrowing casts lossless.
 */
#include "StoredZip.h"

#include "ExportNames.h"

#include <QDate>
#include <QTime>

#include <array>
#include <optional>

namespace PellarKit::StoredZip {

namespace {

// Precomputes the effect of eight single-bit steps for each byte value, at compile time, so
// crc32() needs one lookup per byte.
constexpr std::array<std::uint32_t, 256> crcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto table = crcTable();

// 0xFFFF and 0xFFFFFFFF mark the 64-bit extension in the classic fields, so
// the largest values the classic format holds are one below.
constexpr qint64 maxEntries = 65535;
constexpr qint64 maxNameBytes = 65535;
constexpr qint64 maxSize = 0xFFFFFFFELL;
constexpr int maxYear = 2107;

// Made on Unix, format version 2.0, each entry an ordinary file readable by
// all (mode 0644). Info-ZIP's unzip reads the names of an archive made on
// MS-DOS as code page 437 whatever the UTF-8 flag says, which garbles every
// non-ASCII title; and without a mode it unpacks files readable by the owner
// alone.
constexpr std::uint32_t versionMadeBy = 3 << 8 | 20;
constexpr std::uint32_t regularFile = 0100644U << 16;

// Low byte first, as ZIP requires: 0x0800 is written as 00 08. Higher bits are dropped, so callers
// must pass values that fit.
void put16(QByteArray &out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray &out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct DosTime {
    std::uint32_t time = 0;
    std::uint32_t date = 0;
};

// QDate is always the Gregorian calendar, whatever calendar the locale
// shows dates in.
std::optional<DosTime> dosTime(const QDateTime &modified)
{
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The format cannot express years before 1980. Such dates keep their month and day but move to
    // 1980, a leap year, so 29 February remains valid; an invalid date becomes 1 January 1980.
    int year = 1980;
    int month = 1;
    int day = 1;
    if (date.isValid()) {
        // The year has seven bits counted from 1980, and 1980 + 127 is 2107.
        if (date.year() > maxYear)
            return std::nullopt;
        if (date.year() >= 1980) {
            year = date.year();
            month = date.month();
            day = date.day();
        } else {
            month = date.month();
            day = date.day();
        }
    }
    const int hour = time.isValid() ? time.hour() : 0;
    const int minute = time.isValid() ? time.minute() : 0;
    const int second = time.isValid() ? time.second() : 0;
    // Bit fields packed by multiplication, with seconds halved to fit five bits: 13:45:30 gives
    // 26624 + 1440 + 15 = 28079, and 5 March 2024 gives 22528 + 96 + 5 = 22629.
    return DosTime{static_cast<std::uint32_t>(hour * 2048 + minute * 32 + second / 2),
                   static_cast<std::uint32_t>((year - 1980) * 512 + month * 32 + day)};
}

bool isSafePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QChar(0)))
        return false;
    // Empty segments rule out "a//b" and also a trailing slash, so an entry cannot be a bare
    // directory.
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

struct Prepared {
    QByteArray name;
    std::uint32_t crc = 0;
    DosTime when;
};

} // namespace

std::uint32_t crc32(const QByteArray &data)
{
    // Starts with all bits set and inverts at the end, as the ZIP checksum demands; empty data
    // gives 0.
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : data)
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

QByteArray make(const std::vector<Entry> &entries)
{
    if (static_cast<qint64>(entries.size()) > maxEntries)
        throw StoredZipError(StoredZipError::Reason::tooManyEntries, {});

    // Everything is checked before anything is written, so a refusal costs
    // no copy of the data.
    std::vector<Prepared> prepared;
    prepared.reserve(entries.size());
    ExportNames names;
    qint64 local = 0;
    qint64 central = 0;
    for (const Entry &entry : entries) {
        if (!isSafePath(entry.path))
            throw StoredZipError(StoredZipError::Reason::unsafePath, entry.path);
        if (!names.isFree(entry.path))
            throw StoredZipError(StoredZipError::Reason::duplicatePath, entry.path);
        // Claimed at once, so that later entries are checked against this path too.
        names.claimFile(entry.path);
        Prepared item;
        item.name = entry.path.toUtf8();
        if (item.name.size() > maxNameBytes)
            throw StoredZipError(StoredZipError::Reason::nameTooLong, entry.path);
        // Testing the running total on each round also keeps the 64-bit sum far from overflowing.
        if (entry.data.size() > maxSize || local > maxSize)
            throw StoredZipError(StoredZipError::Reason::tooLarge, entry.path);
        const auto when = dosTime(entry.modified);
        if (!when)
            throw StoredZipError(StoredZipError::Reason::dateOutOfRange, entry.path);
        item.when = *when;
        // 30 and 46 are the fixed lengths of the local and central headers; a 5-byte name with 100
        // bytes of data adds 135 here and 51 below.
        local += 30 + item.name.size() + entry.data.size();
        central += 46 + item.name.size();
        prepared.push_back(std::move(item));
    }
    // The last entry's size is not covered by the loop's test, and the 22-byte end record must fit
    // as well.
    if (local > maxSize || central > maxSize || local + central + 22 > maxSize)
        throw StoredZipError(StoredZipError::Reason::tooLarge, {});

    QByteArray out;
    out.reserve(local + central + 22);
    QByteArray directory;
    directory.reserve(central);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        Prepared &item = prepared[i];
        // Left until now so that a refused archive costs no checksum work.
        item.crc = crc32(entry.data);
        // Taken before the local header is written, because the directory must point at the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const auto nameSize = static_cast<std::uint32_t>(item.name.size());

        put32(out, 0x04034B50);
        put16(out, 20);
        put16(out, 0x0800); // the name is UTF-8
        put16(out, 0); // stored
        put16(out, item.when.time);
        put16(out, item.when.date);
        put32(out, item.crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        put32(out, size);
        put32(out, size);
        put16(out, nameSize);
        put16(out, 0);
        out.append(item.name);
        out.append(entry.data);

        // The directory record repeats the local header's values; readers may compare the two, so
        // change both together.
        put32(directory, 0x02014B50);
        put16(directory, versionMadeBy);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, item.when.time);
        put16(directory, item.when.date);
        put32(directory, item.crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameSize);
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, regularFile);
        put32(directory, offset);
        directory.append(item.name);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.append(directory);
    // The end record closes the archive. With no entries it is the whole output, 22 bytes long.
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then entries in total: the same for a single-part archive.
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace PellarKit::StoredZip
