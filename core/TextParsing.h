#pragma once
// Small helpers for the line-based text formats (touch scripts, mesh files).

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vintrel::Text {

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

#if defined(__EMSCRIPTEN__)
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
#endif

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

}  // namespace Vintrel::Text
