/*
 * Defines the flags that commands running a level have in common, checks their combination and
 * loads the touch script they name. A command calls AddRunFlags before parsing and the other two
 * functions after it, since they read what the parser has put into RunFlags.
 */
#include "app/RunFlags.h"

#include "app/TouchScript.h"
#include "host/platform/Files.h"

namespace Vintrel::App {

void AddRunFlags(Flags& parser, RunFlags& flags) {
    parser.Text("--input", "FILE", "replay the touches of a touch script", "a touch script file",
                flags.input);
    parser.Switch("--autopilot", "let the built-in player steer", flags.autopilot);
    parser.Switch("--events", "print each event of the run as a JSON line", flags.events);
    // The whole unsigned 64-bit range is allowed, 0 included.
    parser.Number("--seed", "N", "seed of the game's random numbers (default 1)", "a whole number",
                  flags.seed, std::uint64_t{0}, UINT64_MAX);
    parser.Text("--data-dir", "DIR",
                "where the game keeps its records and save file (beats VINTREL_DATA_DIR)",
                "a directory", flags.dataDir);
    parser.Text("--content", "DIR", "the content folder (beats VINTREL_CONTENT_DIR)", "a directory",
                flags.contentDir);
}

std::string CheckRunFlags(const RunFlags& flags) {
    if (flags.input && flags.autopilot)
        return "--input and --autopilot cannot be used together";
    return {};
}

bool LoadTouchScript(const RunFlags& flags, int fps, Host::ScriptedInput& script,
                     std::string& error) {
    // Without --input there is nothing to load: that counts as success and leaves `script` alone.
    if (!flags.input)
        return true;
    try {
        AppendTouchScript(script, Host::ReadFile(*flags.input), *flags.input, fps);
        return true;
    } catch (const std::exception& e) {
        // A file that cannot be read and a script that cannot be parsed both end here, as a
        // message for the caller.
        error = e.what();
        return false;
    }
}

}  // namespace Vintrel::App
