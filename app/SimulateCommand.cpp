#include "app/SimulateCommand.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/LevelsCommand.h"
#include "app/RunFlags.h"
#include "app/RunObserver.h"
#include "host/Preferences.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"

namespace Vintrel::App {

namespace {

constexpr std::string_view kUsage =
    "simulate SCENE [--fps N] [--seconds S] [--input FILE | --autopilot] [--seed N] "
    "[--data-dir DIR] [--content DIR] [--events]";

struct Options : RunFlags {
    std::string scene;
    int fps = 60;
    double seconds = 60;
};

// Nullopt (with the message printed) when the arguments are wrong.
std::optional<Options> Parse(std::span<const std::string> args) {
    Options o;
    auto fail = [](const std::string& what) -> std::optional<Options> {
        std::cerr << "vintrel simulate: " << what << "\nusage: vintrel " << kUsage << "\n";
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) { return TakeValue(args, i, out); };
        std::string v;
        std::string error;
        if (const FlagParse shared = ParseRunFlag(args, i, o, error);
            shared != FlagParse::NotOurs) {
            if (shared == FlagParse::Bad)
                return fail(error);
        } else if (a == "--fps") {
            if (!value(v) || !ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return fail("--fps needs a whole number from 1 to 1000");
        } else if (a == "--seconds") {
            if (!value(v) || !ParseNumber(v, o.seconds) || !(o.seconds > 0) || o.seconds > 86400)
                return fail("--seconds needs a number of seconds above 0 (at most a day)");
        } else if (a.starts_with("--")) {
            return fail("unknown flag '" + a + "'");
        } else if (o.scene.empty()) {
            o.scene = a;
        } else {
            return fail("more than one scene given ('" + o.scene + "' and '" + a + "')");
        }
    }
    if (o.scene.empty())
        return fail("name the scene to run: a build index, a scene name or a file");
    if (const std::string problem = CheckRunFlags(o); !problem.empty())
        return fail(problem);
    return o;
}

int Run(std::span<const std::string> args) {
    const std::optional<Options> o = Parse(args);
    if (!o)
        return 2;
    const auto content = FindContentDirectory(o->contentDir);
    if (!content) {
        std::cerr << "vintrel simulate: no content folder found (use --content DIR)\n";
        return 1;
    }
    Host::ScriptedInput script;
    if (std::string error; !LoadTouchScript(*o, o->fps, script, error)) {
        std::cerr << "vintrel simulate: " << error << "\n";
        return 2;
    }
    try {
        GameSession session({*content, o->dataDir, o->seed, true});
        std::string error;
        if (!session.OpenScene(o->scene, error)) {
            std::cerr << "vintrel simulate: " << error << "\n";
            return 1;
        }
        const float dt = 1.0f / static_cast<float>(o->fps);
        auto emit = [](const std::string& line) { std::cout << line << "\n"; };
        // Made first, so that it hears the scene's start-up (the outside SDKs start as it wakes).
        RunObserver observer(session.world(), o->fps, o->events ? std::function(emit) : nullptr);
        session.Step(dt);  // the scene replaces the empty one at the end of this frame
        std::unique_ptr<Autopilot> autopilot;
        if (o->autopilot) {
            autopilot = std::make_unique<Autopilot>(session.world());
            session.input().SetSource(autopilot.get());
        } else {
            session.input().SetSource(&script);
        }
        const auto maxFrames = static_cast<std::uint64_t>(o->seconds * o->fps + 0.5);
        for (std::uint64_t f = 0; f < maxFrames && !observer.runEnded(); ++f) {
            session.Step(dt);
            observer.AfterFrame();
        }
        // Records that the store could not take are in the summary as kept in memory, with
        // the error beside them.
        const Host::PreferenceStore& store = Host::PreferencesOf(session.world());
        std::cout << observer.Summary() << "\n";
        session.input().SetSource(nullptr);
        return store.HasUnwrittenChanges() ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "vintrel simulate: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

Command SimulateCommand() {
    return {"simulate", kUsage,
            "run a scene headless with a fixed frame time and print its events and a JSON summary",
            [](std::span<const std::string> args) { return Run(args); }};
}

}  // namespace Vintrel::App
