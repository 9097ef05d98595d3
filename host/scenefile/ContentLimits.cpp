#include "host/scenefile/ContentLimits.h"

#include <cinttypes>
#include <cstdio>
#include <system_error>

#include "host/platform/Files.h"

namespace Vintrel::Host {

std::optional<std::string> ContentFileTooLarge(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes <= kMostContentFileBytes)
        return std::nullopt;
    // Tenths of a megabyte, rounded up: a file just past the limit does not read as 4.0 MB.
    const std::uintmax_t tenths = (bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024);
    char size[48];
    std::snprintf(size, sizeof size, "%ju.%ju MB", tenths / 10, tenths % 10);
    return std::string("the file is ") + size +
           ", larger than a content file may be (4 MB): split it into smaller scenes or templates";
}

std::optional<std::string> ReadContentFile(const std::filesystem::path& file) {
    return ReadRegularFile(file, kMostContentFileBytes);
}

}  // namespace Vintrel::Host
