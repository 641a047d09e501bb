#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace PellarKit::Format {

// How old a time-stamped item is, for sectioning lists. The raw value is the
// stored word.
class Group final {
public:
    enum Value { today, week, month, earlier };

    constexpr Group(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    static const std::array<Group, 4> &allCases();
    // Exactly the four raw values, case-sensitively.
    static std::optional<Group> fromRawValue(const QString &rawValue);
    QString rawValue() const;

private:
    Value m_value;
};

template <typename T>
struct GroupedItems final {
    Group group;
    std::vector<T> items;
};

// Times are whole seconds since 1970-01-01 00:00 UTC. A zone is an IANA id
// ("Europe/Berlin"); an empty or unknown id means the system's zone. Texts
// follow the current interface language (L10n::language()).

// The current time, the fraction of a second dropped.
std::int64_t now();

// A name that every common file system accepts: at most 120 user-perceived
// characters and never empty.
QString fileName(const QString &title);

// A byte count in bytes, kilobytes, megabytes or gigabytes (powers of 1024),
// with one fraction digit below 10 of the larger units.
QString bytes(std::int64_t count);

// Year, abbreviated month and day, in the order of the language.
QString date(std::int64_t time, const QString &timeZone = {});

// As date, with hour and minute in the language's hour cycle.
QString dateTime(std::int64_t time, const QString &timeZone = {});

// "now", minutes, hours or days ago, and the date from seven days on. A time
// after now reads as now.
QString relative(std::int64_t time, std::int64_t now = Format::now(), const QString &timeZone = {});

// Whole days left, rounded up, of the 30-day window that starts at time;
// never negative.
std::int64_t daysLeft(std::int64_t time, std::int64_t now = Format::now());

// Today means since local midnight (or later than now); week and month count
// back 7 and 30 times 24 hours from now, not calendar weeks or months.
Group group(std::int64_t time, std::int64_t now = Format::now(), const QString &timeZone = {});

// Items keep their order: consecutive items of one group share a section, so
// unsorted input can give a group more than one section.
template <typename T, typename TimeOf>
std::vector<GroupedItems<T>> grouped(const std::vector<T> &items, TimeOf &&at, std::int64_t now = Format::now(),
                                     const QString &timeZone = {})
{
    std::vector<GroupedItems<T>> sections;
    for (const auto &item : items) {
        const Group itemGroup = group(std::invoke(at, item), now, timeZone);
        if (sections.empty() || sections.back().group != itemGroup)
            sections.push_back(GroupedItems<T>{itemGroup, {}});
        sections.back().items.push_back(item);
    }
    return sections;
}

// a + b, held at the ends of the 64-bit range instead of wrapping: counts and
// times from the service may be any 64-bit value.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// The size of the text in UTF-8.
std::int64_t byteLength(const QString &text);

} // namespace PellarKit::Format

template <>
struct std::hash<PellarKit::Format::Group> {
    std::size_t operator()(PellarKit::Format::Group group) const noexcept
    {
        return std::hash<int>()(static_cast<int>(static_cast<PellarKit::Format::Group::Value>(group)));
    }
};
