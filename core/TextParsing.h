#pragma once
// Small helpers for the line-based text formats (touch scripts, mesh files).

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vintrel::Text {

// The value of one hexadecimal digit, or -1 for any other character.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The pieces between separators; an empty text gives one empty piece.
inline std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find(sep, start), s.size());
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The words of a line, split at spaces, tabs and carriage returns.
inline std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The browser toolchain's library has no from_chars for floating point. strtod reads the same
// decimal forms in the C locale (the game sets no other); the forms it reads beyond those
// (leading space, '+', hexadecimal) are refused so that both builds accept the same words.
template <class T>
bool ParseFloatingPoint(std::string_view word, T& out) {
    if (word.empty() || word[0] == ' ' || word[0] == '\t' || word[0] == '+')
        return false;
    const std::string_view digits = word[0] == '-' ? word.substr(1) : word;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return false;
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size())
        return false;
    if constexpr (std::is_same_v<T, float>) {
        const float narrow = std::strtof(text.c_str(), &end);
        if (errno == ERANGE)
            return false;
        out = narrow;
    } else {
        out = static_cast<T>(value);
    }
    return true;
}

// The whole word as a number of type T, nothing left over.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
#if defined(__EMSCRIPTEN__)
    if constexpr (std::is_floating_point_v<T>) {
        return ParseFloatingPoint(word, out);
    } else
#endif
    {
        const char* end = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(word.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

// The browser toolchain's library has no to_chars for floating point either. This gives the text
// to_chars gives: the fewest significant digits that read back as the same float, written in
// fixed or scientific form, whichever is shorter (fixed on a tie).
inline std::string FormatFloatingPoint(float value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0";
    // "d.ddde+XX" with as few digits as read back as the value; a float needs at most nine.
    char buffer[64];  // also room for the 39 digits of the largest float written whole
    for (int precision = 0;; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision,
                      static_cast<double>(std::fabs(value)));
        if (precision >= 8 || std::strtof(buffer, nullptr) == std::fabs(value))
            break;
    }
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : std::string());
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1)
        scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
                  std::to_string(magnitude);
    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (n <= exponent + 1) {
        // A whole number: every digit of its integer, as printf writes it.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = buffer;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

// The shortest text that reads back as the same float: 2 gives "2", 1.5 gives "1.5".
inline std::string FormatShortest(float value) {
#if defined(__EMSCRIPTEN__)
    return FormatFloatingPoint(value);
#else
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#endif
}

}  // namespace Vintrel::Text
