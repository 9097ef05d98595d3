#pragma once
// `vintrel levels check [FILES...]`: checks scenes, templates and data assets against the
// game's full component registry, for designers and CI; `vintrel levels generate` drafts a
// new level that passes that check and plays through.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace Vintrel::App {

Command LevelsCommand();

// Every message `levels check` gives for one file (content path or as given); empty when good.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& content,
                                        const std::string& file);

int RunLevels(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The content folder: $VINTREL_CONTENT_DIR, else `flag` (--content DIR), else content/ beside
// the build folder that holds the executable, else ./content. Nullopt when none exists.
std::optional<std::filesystem::path> FindContentDirectory(const std::optional<std::string>& flag);

}  // namespace Vintrel::App
