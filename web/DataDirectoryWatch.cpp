/*
 * Detects changes by reducing the directory to one 64-bit hash of file names and contents and
 * comparing it with the previous one. The files are read in full on each call, so the cost grows
 * with their size.
 */
#include "web/DataDirectoryWatch.h"

#include <algorithm>
#include <fstream>

namespace Vintrel::Web {

namespace {

// FNV-1a: enough to tell one version of a small file from the next.
constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

void Mix(std::uint64_t& h, const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, a negative char would sign-extend and flip the upper bits of the hash
        // too.
        h ^= static_cast<unsigned char>(data[i]);
        h *= kPrime;
    }
}

}  // namespace

DataDirectoryWatch::DataDirectoryWatch(std::filesystem::path directory,
                                       std::vector<std::string> ignored)
    : directory_(std::move(directory)), ignored_(std::move(ignored)), last_(Fingerprint()) {}

bool DataDirectoryWatch::Changed() {
    const std::uint64_t now = Fingerprint();
    const bool changed = now != last_;
    // Remembered at once, so one change is told once.
    last_ = now;
    return changed;
}

std::uint64_t DataDirectoryWatch::Fingerprint() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A directory that cannot be opened yields no entries here rather than an exception, and the
    // result is then kOffset.
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::find(ignored_.begin(), ignored_.end(), name) == ignored_.end())
            files.push_back(entry.path());
    }
    // Iteration order is unspecified and the hash depends on order.
    std::sort(files.begin(), files.end());
    std::uint64_t h = kOffset;
    char buffer[4096];
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        Mix(h, name.c_str(), name.size() + 1);  // the terminator separates name from content
        std::ifstream in(file, std::ios::binary);
        std::uint64_t size = 0;  // ends the content, so that no two files run together
        // A short last read fails the stream but still leaves its bytes in gcount: 5000 bytes are
        // mixed as 4096 and then 904.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            Mix(h, buffer, static_cast<std::size_t>(in.gcount()));
            size += static_cast<std::uint64_t>(in.gcount());
        }
        Mix(h, reinterpret_cast<const char*>(&size), sizeof size);
    }
    return h;
}

}  // namespace Vintrel::Web
