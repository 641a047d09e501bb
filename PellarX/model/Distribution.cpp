/*
 * Compares dotted versions by turning them into lists of 64-bit numbers and looking for the first
 * difference, and decodes the release record that supplies the candidate.
 */
#include "Distribution.h"

#include <PellarKit/client/Decode.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace PellarX::Distribution {

namespace {

// "+12", "-3", "007"; anything else, or a value out of range, is 0.
std::int64_t pieceValue(const QString &piece)
{
    qsizetype at = 0;
    bool negative = false;
    if (piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-'))) {
        negative = piece.front() == QLatin1Char('-');
        at = 1;
    }
    // An empty piece or a lone sign has no digits and counts as 0.
    if (at == piece.size())
        return 0;
    // Accumulated as a negative number, whose range is the larger one.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; at < piece.size(); ++at) {
        const char16_t c = piece.at(at).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c - u'0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // further digit 8 still fits and gives exactly the lowest value, while 9 is rejected.
        if (value < (lowest + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so it is valid only with a minus sign.
    if (value == lowest)
        return 0;
    return -value;
}

std::vector<std::int64_t> pieces(const QString &version)
{
    std::vector<std::int64_t> numbers;
    for (const auto &piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        numbers.push_back(pieceValue(piece));
    return numbers;
}

} // namespace

Release Release::fromJson(const nlohmann::json &json)
{
    return {PellarKit::Decode::required<QString>(json, "version"), PellarKit::Decode::required<QUrl>(json, "url")};
}

QString currentVersion() { return QStringLiteral(PELLARX_VERSION); }

// Numbers are compared, not text: "1.10" is newer than "1.9". "1.2" and "1.2.0" are equal, so
// neither is newer, and "1.-1" is older than "1".
bool isNewer(const QString &candidate, const QString &current)
{
    const auto a = pieces(candidate);
    const auto b = pieces(current);
    const std::size_t count = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t x = i < a.size() ? a[i] : 0;
        const std::int64_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace PellarX::Distribution
