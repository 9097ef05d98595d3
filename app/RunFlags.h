#pragma once
// Flags shared by the commands that run a level (`play`, `simulate`): who touches the screen,
// what is printed, and where the game's data and content are.

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/Flags.h"
#include "core/TextParsing.h"
#include "host/input/ScriptedInput.h"

namespace Vintrel::App {

struct RunFlags {
    std::optional<std::string> input;  // a touch script file
    bool autopilot = false;
    bool events = false;
    std::uint64_t seed = 1;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
};

using Text::ParseNumber;

// Adds the shared flags to a command's parser.
void AddRunFlags(Flags& parser, RunFlags& flags);
// What the shared flags cannot be together; empty when they are fine.
std::string CheckRunFlags(const RunFlags& flags);

// Reads the touch script of --input into `script` at `fps`; false with the message in `error`.
bool LoadTouchScript(const RunFlags& flags, int fps, Host::ScriptedInput& script,
                     std::string& error);

}  // namespace Vintrel::App
