/*
 * Settles on one data directory and makes sure it exists: the choice is made from the flag and an
 * injected environment lookup without touching the disk, and only then is the chosen path checked
 * and created.
 */
#include "host/platform/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "host/platform/PlatformError.h"

namespace Vintrel::Host {
namespace fs = std::filesystem;

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

fs::path ChooseDataDirectory(const std::optional<std::string>& flag,
                             const EnvironmentLookup& environment) {
    if (flag) {
        // An empty flag is an error, while an empty variable just passes the choice on.
        if (flag->empty())
            throw PlatformError("data directory: --data-dir was given an empty path");
        return fs::path(*flag);
    }
    // Without this, an empty XDG_DATA_HOME would give the relative path "vintrel", under the
    // current directory.
    const auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = environment(name);
        if (value && value->empty())
            return std::nullopt;
        return value;
    };
    if (auto dir = nonEmpty("VINTREL_DATA_DIR"))
        return fs::path(*dir);
    if (auto xdg = nonEmpty("XDG_DATA_HOME"))
        return fs::path(*xdg) / "vintrel";
    if (auto home = nonEmpty("HOME"))
        return fs::path(*home) / ".local" / "share" / "vintrel";
    throw PlatformError(
        "data directory: none of --data-dir, VINTREL_DATA_DIR, XDG_DATA_HOME or HOME is set");
}

fs::path ResolveDataDirectory(std::optional<std::string> flag,
                              const EnvironmentLookup& environment) {
    const fs::path dir = ChooseDataDirectory(flag, environment);
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        throw PlatformError("data directory " + dir.string() + ": exists but is not a directory");
    }
    // A missing directory may have set the error above; this call overwrites it. The returned bool
    // is ignored because it is also false when the directory already exists.
    fs::create_directories(dir, error);
    if (error) {
        throw PlatformError("data directory " + dir.string() +
                            ": cannot be created: " + error.message());
    }
    return dir;
}

}  // namespace Vintrel::Host
