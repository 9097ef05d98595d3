#pragma once
// What the page's address asks of the game: `?scene=` names the scene to open first (a build
// index, a scene name or a scene file below the content folder, as for `vintrel play`), and
// `?autopilot` lets the stand-in player run the level, for tests and demonstrations, and with
// it `?steps=N` plays N fixed steps of the game for every frame drawn (1 to 16), so a run on a
// slow renderer ends sooner.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vintrel::Web {

struct PageOptions {
    std::string scene = "0";  // the start-up scene, which loads the level to play
    bool autopilot = false;
    std::uint64_t seed = 1;
    int steps = 1;
};

// Reads a query string such as "?scene=Level%202&autopilot" (the leading '?' is optional).
// Keys the game does not know are left to the page; an empty or unreadable value is refused
// with the reason in `error`.
std::optional<PageOptions> ParsePageQuery(std::string_view query, std::string& error);

}  // namespace Vintrel::Web
