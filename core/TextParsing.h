#pragma once
// Small helpers for the line-based text formats (touch scripts, mesh files).

#include <algorithm>
#include <charconv>
#include <string_view>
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

// The whole word as a number of type T, nothing left over.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace Vintrel::Text
