#pragma once
// The reference save files written by the peer, and the canonical dumps recorded beside them.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vintrel::Host::Nrbf::Testing {

inline std::string DataPath(const std::string& name) {
    return std::string(VINTREL_SOURCE_DIR) + "/tests/data/nrbf/" + name;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Reference(const std::string& stem) {
    return ReadBytes(DataPath(stem + ".sav"));
}

// The text between the BEGIN DUMP and END DUMP lines of STEM.expected.txt.
inline std::string ExpectedDump(const std::string& stem) {
    std::ifstream in(DataPath(stem + ".expected.txt"), std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string begin = "-----BEGIN DUMP-----\n";
    const auto from = all.find(begin);
    const auto to = all.find("-----END DUMP-----");
    if (from == std::string::npos || to == std::string::npos)
        return {};
    return all.substr(from + begin.size(), to - from - begin.size());
}

}  // namespace Vintrel::Host::Nrbf::Testing
