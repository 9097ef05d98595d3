#pragma once
// How much one content file may hold: far above any level the game ships (a few hundred objects
// in a few kilobytes), and far below what a phone can hold. A built object costs about 1.2 KB
// (a cone of 11 objects about 12 KB), so a scene at the limit takes some 25 MB. A file past the
// limits is refused with a message before anything of it is built.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Vintrel::Host {

inline constexpr std::uintmax_t kMostContentFileBytes = 4 * 1024 * 1024;
// Objects that building one scene or template makes, a template use counting every object of
// its template.
inline constexpr std::size_t kMostObjectsPerFile = 20000;

// Why a scene, template or asset file is too large to be read ("the file is 50.0 MB, larger
// than ..."), or nullopt when it is not (or its size cannot be learned: the read reports that).
std::optional<std::string> ContentFileTooLarge(const std::filesystem::path& file);

// The text of a content file that is a regular file within the limit, read with one open and
// no look at the path before it; nullopt for anything else, which the caller's usual checks
// then name (missing, too large, unreadable).
std::optional<std::string> ReadContentFile(const std::filesystem::path& file);

}  // namespace Vintrel::Host
