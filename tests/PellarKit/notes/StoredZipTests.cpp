/*
 * Checks the archive writer at three levels. Single archives are read byte by byte at fixed
 * offsets, unacceptable entries must raise a StoredZipError with the right reason, and large or
 * oddly named archives are handed to checkWithTools and compared with what was put in. The small
 * helpers build entries with default data and time, and read the little-endian numbers of the
 * format.
 */
#include "ArchiveTools.h"

#include <PellarKit/notes/StoredZip.h>

#include <gtest/gtest.h>

#include <QLocale>

using namespace PellarKit;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// Reads the low byte first. The casts keep bytes from 0x80 upwards from being sign-extended where
// char is signed, and the caller must make sure that at + 1 is inside the array.
std::uint32_t read16(const QByteArray &bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// read16 returns an unsigned value, so shifting the upper half by 16 cannot overflow a signed int.
std::uint32_t read32(const QByteArray &bytes, qsizetype at) { return read16(bytes, at) | read16(bytes, at + 2) << 16; }

// ZIP timestamps carry no time zone, so the tests state wall-clock time and expect the same digits
// in the header whatever zone the machine is in.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

StoredZip::Entry entry(const QString &path, const QByteArray &data = "x", QDateTime modified = local(2024, 1, 2))
{
    return StoredZip::Entry{path, data, std::move(modified)};
}

TEST(StoredZip, crcOfTheZipFormat)
{
    EXPECT_EQ(StoredZip::crc32("abc"), 0x352441C2U);
    EXPECT_EQ(StoredZip::crc32({}), 0U);
    EXPECT_EQ(StoredZip::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339U);
}

// The 111 bytes are a 30-byte local header, 5 of name and 3 of data (38 in all), then a 46-byte
// directory header with the name again (51), then the 22-byte end record. The offsets below follow
// from these sums.
TEST(StoredZip, oneEntryHasTheClassicLayout)
{
    const QByteArray zip = StoredZip::make({entry(q("a.txt"), "abc", local(2024, 3, 5, 14, 7, 9))});
    ASSERT_EQ(zip.size(), 111);
    EXPECT_EQ(read32(zip, 0), 0x04034B50U);
    EXPECT_EQ(read16(zip, 6), 0x0800U);
    EXPECT_EQ(read16(zip, 8), 0U);
    // Time packs as hour * 2048 + minute * 32 + second / 2: 14:07:09 gives 28672 + 224 + 4 =
    // 0x70E4, and the odd second is lost. Date packs as (year - 1980) * 512 + month * 32 + day:
    // 22528 + 96 + 5 = 0x5865.
    EXPECT_EQ(read16(zip, 10), 0x70E4U);
    EXPECT_EQ(read16(zip, 12), 0x5865U);
    EXPECT_EQ(read32(zip, 14), 0x352441C2U);
    EXPECT_EQ(read32(zip, 18), 3U);
    EXPECT_EQ(zip.mid(30, 5), "a.txt");
    EXPECT_EQ(zip.mid(35, 3), "abc");
    EXPECT_EQ(read32(zip, 38), 0x02014B50U);
    EXPECT_EQ(read16(zip, 38 + 4), 0x0314U); // made on Unix, so unzip trusts the UTF-8 flag
    // The upper 16 bits hold the Unix mode, here a regular file with permissions 644.
    EXPECT_EQ(read32(zip, 38 + 38), 0100644U << 16);
    EXPECT_EQ(read16(zip, 38 + 8), 0x0800U);
    EXPECT_EQ(read32(zip, 38 + 42), 0U);
    const qsizetype end = 111 - 22;
    EXPECT_EQ(read32(zip, end), 0x06054B50U);
    EXPECT_EQ(read16(zip, end + 8), 1U);
    EXPECT_EQ(read16(zip, end + 10), 1U);
    // The end record leads a reader to the directory: 51 bytes long, starting at offset 38, right
    // after the only entry's data.
    EXPECT_EQ(read32(zip, end + 12), 51U);
    EXPECT_EQ(read32(zip, end + 16), 38U);

    // With no entries only the end record remains, and its counts, sizes and offsets are all zero.
    const QByteArray empty = StoredZip::make({});
    ASSERT_EQ(empty.size(), 22);
    EXPECT_EQ(read32(empty, 0), 0x06054B50U);
    EXPECT_EQ(empty.mid(4), QByteArray(18, '\0'));
}

TEST(StoredZip, datesAreGregorianAndWithinTheFormat)
{
    auto dosDate = [](const QDateTime &modified) {
        const QByteArray zip = StoredZip::make({entry(q("a"), "x", modified)});
        return std::pair(read16(zip, 10), read16(zip, 12));
    };
    // Whatever calendar the locale writes dates in.
    const QLocale before;
    // The default locale is shared by the whole process. EXPECT_EQ does not leave the function on
    // a mismatch, so the restore below still runs.
    QLocale::setDefault(QLocale(QStringLiteral("fa_IR")));
    EXPECT_EQ(dosDate(local(2024, 3, 5, 14, 7, 9)), std::pair(0x70E4U, 0x5865U));
    QLocale::setDefault(before);

    // The earliest date the format can hold: year 0, month 1, day 1, which is 32 + 1 = 33.
    EXPECT_EQ(dosDate(local(1980, 1, 1)), std::pair(0U, 33U));
    // An earlier year is raised to 1980 while month, day and time stay, so this reads back as 15
    // June 1980, 23:59:58.
    EXPECT_EQ(dosDate(local(1979, 6, 15, 23, 59, 59)), std::pair(23U * 2048 + 59 * 32 + 29, 6U * 32 + 15));
    // The year has seven bits, so 1980 + 127 = 2107 is the last one. Later years are refused, not
    // clamped, and the error names the entry at fault. An invalid QDateTime becomes the first
    // moment of 1980.
    EXPECT_EQ(dosDate(local(2107, 12, 31, 23, 59, 58)).second, 127U * 512 + 12 * 32 + 31);
    EXPECT_EQ(dosDate(QDateTime()), std::pair(0U, 33U));
    try {
        StoredZip::make({entry(q("ok"), "x"), entry(q("late"), "x", local(2108, 1, 1))});
        FAIL() << "a year after 2107 was written";
    } catch (const StoredZipError &error) {
        EXPECT_EQ(error.reason(), StoredZipError::Reason::dateOutOfRange);
        EXPECT_EQ(error.path(), q("late"));
    }
}

// The last path must be the one refused, because the test compares the error's path with
// paths.back(). Any paths before it only set up the clash.
struct RefusedCase {
    const char *name;
    std::vector<QString> paths;
    StoredZipError::Reason reason;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << c.name; }

class StoredZipRefuses : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(StoredZipRefuses, namesThatEscapeOrOverwrite)
{
    std::vector<StoredZip::Entry> entries;
    for (const auto &path : GetParam().paths)
        entries.push_back(entry(path));
    try {
        StoredZip::make(entries);
        FAIL() << "archive written";
    } catch (const StoredZipError &error) {
        EXPECT_EQ(error.reason(), GetParam().reason);
        EXPECT_EQ(error.path(), GetParam().paths.back());
    }
}

using Reason = StoredZipError::Reason;

// Names clash when they match after ignoring case and Unicode composition, as they would on some
// file systems. A file also clashes with a folder: "a/b" and "A/b/c" need the same name to be
// both, in either order. The long name has 65536 bytes, one more than its 16-bit length field can
// state.
INSTANTIATE_TEST_SUITE_P(
    StoredZip, StoredZipRefuses,
    ::testing::Values(RefusedCase{"empty", {QString()}, Reason::unsafePath},
                      RefusedCase{"absolute", {q("/etc/passwd")}, Reason::unsafePath},
                      RefusedCase{"parent", {q("a/../../b")}, Reason::unsafePath},
                      RefusedCase{"parentAlone", {q("..")}, Reason::unsafePath},
                      RefusedCase{"dot", {q("./a")}, Reason::unsafePath},
                      RefusedCase{"emptySegment", {q("a//b")}, Reason::unsafePath},
                      RefusedCase{"directoryEntry", {q("a/")}, Reason::unsafePath},
                      RefusedCase{"backslash", {q("a\\..\\b")}, Reason::unsafePath},
                      RefusedCase{"nul", {QStringLiteral("a") + QChar(0) + QStringLiteral("b")}, Reason::unsafePath},
                      RefusedCase{"sameName", {q("Work/a.md"), q("Work/a.md")}, Reason::duplicatePath},
                      RefusedCase{"otherCase", {q("Work/a.md"), q("work/A.MD")}, Reason::duplicatePath},
                      RefusedCase{"nfcAndNfd", {q("Caf\xC3\xA9.md"), q("CAFE\xCC\x81.md")}, Reason::duplicatePath},
                      RefusedCase{"fileThenDirectory", {q("a/b"), q("A/b/c")}, Reason::duplicatePath},
                      RefusedCase{"directoryThenFile", {q("a/b/c"), q("a/B")}, Reason::duplicatePath},
                      RefusedCase{"nameTooLong", {QString(65536, QLatin1Char('n'))}, Reason::nameTooLong}),
    [](const auto &info) { return std::string(info.param.name); });

// The end record counts entries in 16 bits, so 65535 is the limit. The number i keeps each path
// unique while i % 64 spreads the files over 64 folders.
TEST(StoredZip, theLargestEntryCountIsReadableAndOneMoreIsRefused)
{
    std::vector<StoredZip::Entry> entries;
    for (int i = 0; i < 65535; ++i)
        entries.push_back(entry(QStringLiteral("d%1/%2").arg(i % 64).arg(i), QByteArray::number(i)));
    const QByteArray zip = StoredZip::make(entries);
    const ArchiveCheck check = checkWithTools(zip, false);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.toStdString();
    EXPECT_EQ(check.entries, 65535);

    entries.push_back(entry(q("one/more")));
    try {
        StoredZip::make(entries);
        FAIL() << "65536 entries written";
    } catch (const StoredZipError &error) {
        EXPECT_EQ(error.reason(), StoredZipError::Reason::tooManyEntries);
    }
}

TEST(StoredZip, toolsReadHostileButSafeNamesAsWritten)
{
    // Without its " (2)" the decomposed café would be refused as a duplicate of the composed one.
    // The line-separator literal is split because the b of "break" would otherwise be read as
    // another hex digit of the escape.
    const std::vector<QString> paths{
        q("Inbox/caf\xC3\xA9.md"),
        q("Inbox/cafe\xCC\x81 (2).md"),
        q("Inbox/line\xE2\x80\xA8"
          "break.md"),
        q("Inbox/...dots... .md"),
        q("\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9/\xF0\x9F\x93\x81 \xE8\xAE\xA1\xE5\x88\x92.md"),
        q("-rf/--help.md"),
        QStringLiteral("long/") + q("\xE6\x96\x87").repeated(84) + QStringLiteral(".md"), // 255 bytes
        QStringLiteral("deep/") + QStringLiteral("d/").repeated(100) + QStringLiteral("leaf.md"),
    };
    std::vector<StoredZip::Entry> entries;
    std::map<std::string, std::string> expected;
    for (const auto &path : paths) {
        // Each file contains its own path, so data stored under the wrong name shows up as a
        // mismatch.
        entries.push_back(entry(path, path.toUtf8() + "\n"));
        expected[path.toStdString()] = path.toStdString() + "\n";
    }
    const ArchiveCheck check = checkWithTools(StoredZip::make(entries));
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.toStdString();
    EXPECT_FALSE(check.escaped);
    // Both readers must give back the exact bytes of names and contents, so a name that only one
    // of them understands still fails.
    EXPECT_EQ(check.pythonFiles, expected);
    EXPECT_EQ(check.unzipFiles, expected);
}

} // namespace
