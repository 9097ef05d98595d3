#pragma once
// The one error a save file can raise: what was wrong, in which file, at which byte.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vintrel::Host::Nrbf {

class NrbfError : public std::runtime_error {
public:
    // what() reads "FILE: byte OFFSET: PROBLEM".
    NrbfError(std::string_view file, std::size_t offset, std::string_view problem)
        : std::runtime_error(std::string(file) + ": byte " + std::to_string(offset) + ": " +
                             std::string(problem)),
          offset_(offset) {}

    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Errors of the dump text: what() reads "FILE: line L, column C: PROBLEM".
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Vintrel::Host::Nrbf
