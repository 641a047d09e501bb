/*
 * Turns doubles into CSS text in two styles: number() gives text that reads back as the same
 * double, compactNumber() at most six significant digits. The first takes digits and exponent from
 * shortestDigits() and lays them out by hand, and px() and both padding() overloads build on it.
 * Nothing here keeps state or depends on the locale.
 */
#include "MarkdownCSS.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Scrivlet::MarkdownCSS {

namespace {

// Shortest round-trip digits and the decimal exponent of the first digit.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Prints in scientific form and takes the text apart: 17.5 prints as 1.75e+01, which gives digits
// "175" and exponent 1. number() passes only finite magnitudes above zero, so there is always an
// 'e' to find.
Digits shortestDigits(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    Digits out;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            out.digits += text[i];
    }
    out.exponent = std::atoi(text.c_str() + e + 1);
    return out;
}

} // namespace

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // signbit rather than value < 0, so that negative zero keeps its sign and comes out as "-0.0".
    std::string out = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return QString::fromLatin1(out + "0.0");

    const Digits d = shortestDigits(magnitude);
    if (d.exponent < -4 || magnitude > std::ldexp(1.0, 54)) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            out += "." + d.digits.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
        out += exponent;
        return QString::fromLatin1(out);
    }

    const int integerDigits = d.exponent + 1;
    if (integerDigits <= 0) {
        // 0.05 has exponent -2, so integerDigits is -1 and one zero goes between the point and the
        // 5.
        out += "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + d.digits;
    } else if (static_cast<std::size_t>(integerDigits) >= d.digits.size()) {
        // 1200 has digits "12" but four integer places, so two zeros are filled in before ".0".
        out += d.digits + std::string(static_cast<std::size_t>(integerDigits) - d.digits.size(), '0') + ".0";
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(integerDigits)) + "."
            + d.digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return QString::fromLatin1(out);
}

QString px(double value) { return number(value) + QStringLiteral("px"); }

QString compactNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

double roundedToTenth(double value) { return std::round(value * 10) / 10; }

QString padding(double top, double left, double bottom, double right)
{
    // The arguments come as top, left, bottom, right but are written in CSS order: padding(1, 2,
    // 3, 4) gives "1.0px 4.0px 3.0px 2.0px".
    return px(top) + QLatin1Char(' ') + px(right) + QLatin1Char(' ') + px(bottom) + QLatin1Char(' ') + px(left);
}

QString padding(const QMarginsF &insets)
{
    return padding(insets.top(), insets.left(), insets.bottom(), insets.right());
}

} // namespace Scrivlet::MarkdownCSS
