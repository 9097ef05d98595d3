/*
 * Formats a float or double by trying the shorter precision first and keeping it if the text reads
 * back to the same number. Special answers NaN, the infinities and zero beforehand, so Format
 * receives finite, positive magnitudes and the sign travels separately. Format takes digits and
 * exponent from snprintf, and Layout puts them together in plain or exponent form.
 */
#include "host/nrbf/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vintrel::Host::Nrbf {
namespace {

// Lays out `digits` (no leading or trailing zeros, at least one digit) times 10^exponent, where
// the exponent belongs to the first digit, the way the general format does.
std::string Layout(bool negative, std::string digits, int exponent, int precision) {
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // Plain notation covers exponents from -4 up to precision - 1. With 15 digits of precision,
    // 10^14 is written out in full and 10^15 becomes 1E+15.
    if (exponent >= -5 + 1 && exponent < precision) {
        if (exponent >= 0) {
            // Digits "15" with exponent 3 become 1500, padded with two zeros; "12345" with
            // exponent 1 is cut after two digits into 12.345.
            if (n <= exponent + 1) {
                out += digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
            } else {
                out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                       digits.substr(static_cast<std::size_t>(exponent + 1));
            }
        } else {
            // Digits "15" with exponent -3 need two zeros after the point: 0.0015.
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits[0];
    if (n > 1)
        out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits, as in 1.5E-05.
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

// Splits printf's "%.Ne" output into significant digits without trailing zeros and exponent.
std::string Format(double magnitude, int precision, bool negative) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    std::string digits;
    const char* p = buffer;
    // Relies on an 'e' being there, which holds for finite numbers. Whatever separates the digits
    // is dropped.
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return Layout(negative, digits, exponent, precision);
}

template <typename T>
std::string Special(T value, bool& handled) {
    handled = true;
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Zero also equals negative zero, so both print as "0".
    if (value == 0)
        return "0";
    handled = false;
    return {};
}

}  // namespace

std::string FormatRoundTrip(double value) {
    bool handled = false;
    std::string special = Special(value, handled);
    if (handled)
        return special;
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    // "%.14e" gives 15 significant digits. They are enough for 0.1, while the sum of 0.1 and 0.2
    // needs 17 and prints as 0.30000000000000004.
    const int precision = std::strtod(buffer, nullptr) == magnitude ? 15 : 17;
    return Format(magnitude, precision, negative);
}

std::string FormatRoundTrip(float value) {
    bool handled = false;
    std::string special = Special(value, handled);
    if (handled)
        return special;
    const bool negative = value < 0;
    const float magnitude = std::fabs(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(magnitude));
    // strtof rounds straight to float, so the comparison is made in the type of the value.
    const int precision = std::strtof(buffer, nullptr) == magnitude ? 7 : 9;
    return Format(static_cast<double>(magnitude), precision, negative);
}

}  // namespace Vintrel::Host::Nrbf
