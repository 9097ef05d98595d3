#pragma once
// Whole-file operations on the data directory. A crash or a failed write never leaves a
// half-written file behind: WriteFileAtomically replaces the target in one rename.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vintrel::Host {

std::filesystem::path JoinPath(const std::filesystem::path& directory, std::string_view name);

// True when something (a file, a directory, ...) exists at the path.
bool FileExists(const std::filesystem::path& path);

// The whole content of a file. Throws PlatformError naming the path when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The whole content of a regular file of at most `maxBytes`, read through one descriptor (no
// separate look at the path first); nullopt when it is anything else or cannot be read, without
// saying why: a caller that needs the reason looks at the path itself.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           std::uintmax_t maxBytes);

// Removes a file; false when there was none. Throws PlatformError when it exists but cannot
// be removed.
bool DeleteFile(const std::filesystem::path& path);

// Called after the temporary file is written and flushed, right before it is renamed over the
// target; lets tests stand in for a crash or a failure at the last moment.
using BeforeRenameHook = std::function<void()>;

// Writes the bytes to a temporary file beside the target, flushes it to disk, renames it over
// the target and flushes the directory. On a failure before the rename the old file is
// untouched and the temporary removed. Throws PlatformError naming the path.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         const BeforeRenameHook& beforeRename = {});
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         const BeforeRenameHook& beforeRename = {});

}  // namespace Vintrel::Host
