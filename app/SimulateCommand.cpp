#include "app/SimulateCommand.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/Cli.h"
#include "app/GameSession.h"
#include "app/LevelsCommand.h"
#include "app/RunFlags.h"
#include "app/RunObserver.h"
#include "host/Preferences.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/platform/Heap.h"

namespace Vintrel::App {

namespace {

constexpr std::string_view kUsage =
    "simulate SCENE [--fps N] [--seconds S] [--input FILE | --autopilot] [--seed N] "
    "[--data-dir DIR] [--content DIR] [--events]";

// Room for the largest level and its run; address space only, backed as it is used.
constexpr std::size_t kHeapReserve = std::size_t{16} << 20;

struct Options : RunFlags {
    std::string scene;
    int fps = 60;
    double seconds = 60;
};

// Nullopt (with the message or the help printed, and `status` set) when there is nothing to run.
std::optional<Options> Parse(std::span<const std::string> args, int& status) {
    Options o;
    Flags parser("simulate", std::string(kUsage));
    parser.Operands("SCENE: a build index, a scene name or a scene file",
                    [&o](const std::string& a) -> std::string {
                        if (!o.scene.empty())
                            return "more than one scene given ('" + o.scene + "' and '" + a + "')";
                        o.scene = a;
                        return "";
                    });
    parser.Number("--fps", "N", "frames per second of the fixed frame time (default 60)",
                  "a whole number from 1 to 1000", o.fps, 1, 1000);
    parser.Value("--seconds", "S", "stop after this long if the run has not ended (default 60)",
                 "a number of seconds above 0 (at most a day)", [&o](const std::string& v) {
                     double s = 0;
                     if (!ParseNumber(v, s) || !(s > 0) || s > 86400)
                         return false;
                     o.seconds = s;
                     return true;
                 });
    AddRunFlags(parser, o);
    if (const Flags::Outcome outcome = parser.Parse(args, std::cout, std::cerr);
        outcome != Flags::Outcome::Run) {
        status = ExitStatus(outcome);
        return std::nullopt;
    }
    status = 2;
    if (o.scene.empty()) {
        parser.Fail(std::cerr, "name the scene to run: a build index, a scene name or a file");
        return std::nullopt;
    }
    if (const std::string problem = CheckRunFlags(o); !problem.empty()) {
        parser.Fail(std::cerr, problem);
        return std::nullopt;
    }
    return o;
}

int Run(std::span<const std::string> args) {
    int status = 0;
    const std::optional<Options> o = Parse(args, status);
    if (!o)
        return status;
    // A run builds its whole level at once: a few megabytes of heap, touched for the first
    // time within milliseconds.
    Host::PrepareHeapForOneRun(kHeapReserve);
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
        // The records a run writes are committed on the store's thread: the frames go on while
        // the disk syncs, and the summary waits for the last commit.
        GameSession session({*content, o->dataDir, o->seed, true, true});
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
        Host::PreferenceStore& store = Host::PreferencesOf(session.world());
        store.WaitForCommit();
        std::cout << observer.Summary() << "\n";
        session.input().SetSource(nullptr);
        const int status = store.HasUnwrittenChanges() ? 1 : 0;
        // Everything is written by now (the store took every record, the log and the analytics
        // file are written line by line): taking the level's world apart would only cost time.
        if (status == 0 && EndingTheProcessAllowed())
            EndProcess("simulate", status);
        return status;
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
