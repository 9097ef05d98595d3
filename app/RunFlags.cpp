#include "app/RunFlags.h"

#include "app/TouchScript.h"
#include "host/platform/Files.h"

namespace Vintrel::App {

FlagParse ParseRunFlag(std::span<const std::string> args, std::size_t& i, RunFlags& flags,
                       std::string& error) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) { return TakeValue(args, i, out); };
    auto bad = [&](std::string what) {
        error = std::move(what);
        return FlagParse::Bad;
    };
    std::string v;
    if (a == "--input") {
        if (!value(v))
            return bad("--input needs a touch script file");
        flags.input = v;
    } else if (a == "--autopilot") {
        flags.autopilot = true;
    } else if (a == "--events") {
        flags.events = true;
    } else if (a == "--seed") {
        if (!value(v) || !ParseNumber(v, flags.seed))
            return bad("--seed needs a whole number");
    } else if (a == "--data-dir") {
        if (!value(v) || v.empty())
            return bad("--data-dir needs a directory");
        flags.dataDir = v;
    } else if (a == "--content") {
        if (!value(v) || v.empty())
            return bad("--content needs a directory");
        flags.contentDir = v;
    } else {
        return FlagParse::NotOurs;
    }
    return FlagParse::Taken;
}

std::string CheckRunFlags(const RunFlags& flags) {
    if (flags.input && flags.autopilot)
        return "--input and --autopilot cannot be used together";
    return {};
}

bool LoadTouchScript(const RunFlags& flags, int fps, Host::ScriptedInput& script,
                     std::string& error) {
    if (!flags.input)
        return true;
    try {
        AppendTouchScript(script, Host::ReadFile(*flags.input), *flags.input, fps);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace Vintrel::App
