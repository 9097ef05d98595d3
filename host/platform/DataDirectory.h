#pragma once
// Where the game keeps what outlives a launch: the save file, the preference store and the log.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Vintrel::Host {

// The files the game keeps in its data directory.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite3";
inline constexpr const char* kSaveFileName = "save.sav";
inline constexpr const char* kLogFileName = "vintrel.log";

// Looks up an environment variable; empty optional when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment, as EnvironmentLookup.
std::optional<std::string> ProcessEnvironment(const char* name);

// The directory chosen by, in this order: the --data-dir flag, VINTREL_DATA_DIR,
// $XDG_DATA_HOME/vintrel, $HOME/.local/share/vintrel. Empty variables count as unset.
// Throws PlatformError when none of them gives a directory.
std::filesystem::path ChooseDataDirectory(const std::optional<std::string>& flag,
                                          const EnvironmentLookup& environment);

// Chooses the data directory and creates it with its parents if it is missing. Throws
// PlatformError naming the path when it cannot be created or is not a directory.
std::filesystem::path ResolveDataDirectory(
    std::optional<std::string> flag, const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace Vintrel::Host
