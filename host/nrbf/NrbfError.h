#pragma once
// The one error a save file can raise: what was wrong, in which file, at which byte.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vintrel::Host::Nrbf {

// Control characters from the input (a key, a type name) are shown escaped, so that an error
// stays on one line.
inline std::string OneLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

class NrbfError : public std::runtime_error {
public:
    // what() reads "FILE: byte OFFSET: PROBLEM".
    NrbfError(std::string_view file, std::size_t offset, std::string_view problem)
        : std::runtime_error(OneLine(file) + ": byte " + std::to_string(offset) + ": " +
                             OneLine(problem)),
          offset_(offset) {}

    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Errors of the dump text: what() reads "FILE: line L, column C: PROBLEM".
class DumpError : public std::runtime_error {
public:
    explicit DumpError(std::string_view message) : std::runtime_error(OneLine(message)) {}
};

}  // namespace Vintrel::Host::Nrbf
