/*
 * Appends analytics events to a file, one JSON object per line, opening and closing the file for
 * each. Nothing is recorded before Initialize, and after the first failed write Record returns at
 * once for the rest of the object's life.
 */
#include "host/sdk/LocalAnalyticsService.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/World.h"
#include "nlohmann/json.hpp"

namespace Vintrel::Host {
namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part below a second: 5042 ms after the epoch gives 42, printed as .042Z
    // after the seconds.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(millis));
    return buffer;
}

}  // namespace

void LocalAnalyticsService::Initialize() {
    // Listeners hear of repeated calls too; only the first one is recorded.
    onCalled.Raise("initialize");
    if (initialized_)
        return;
    initialized_ = true;
    Record("initialize");
}

void LocalAnalyticsService::SceneChanged(World& world) {
    if (!initialized_)
        return;
    const Scene& scene = world.activeScene();
    Record("scene", ",\"name\":" + nlohmann::json(scene.name()).dump() +
                        ",\"buildIndex\":" + std::to_string(scene.buildIndex()));
}

// The event name is escaped here, but fields goes in as it is: unless empty, it has to begin with
// a comma and hold encoded JSON.
void LocalAnalyticsService::Record(std::string event, std::string fields) {
    if (failed_)
        return;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", world_.time().realtimeSinceStartup);
    const std::string line = "{\"event\":" + nlohmann::json(event).dump() + fields +
                             ",\"time\":" + time + ",\"utc\":\"" + UtcNow() + "\"}\n";
    std::FILE* f = std::fopen(file_.c_str(), "ae");
    const bool written = f && std::fputs(line.c_str(), f) >= 0;
    const int error = errno;
    // Buffered text may reach the file only on closing, so a failed close counts as a failed
    // write.
    const bool closed = f && std::fclose(f) == 0;
    if (!written || !closed) {
        failed_ = true;
        world_.LogError("analytics: cannot write '" + file_.string() +
                        "': " + std::strerror(error) + "; its events are dropped");
    }
}

}  // namespace Vintrel::Host
