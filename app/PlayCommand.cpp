#include "app/PlayCommand.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/LevelsCommand.h"
#include "app/RunFlags.h"
#include "app/RunObserver.h"
#include "app/TouchRecorder.h"
#include "host/input/InputService.h"
#include "host/input/ScriptedInput.h"
#include "host/platform/DataDirectory.h"
#include "render/FramePacer.h"
#include "render/FrameTimes.h"
#include "render/FrontEnd.h"
#include "render/HeapPrimer.h"
#include "render/ProgramCache.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "render/WindowTouches.h"

namespace Vintrel::App {

namespace {

constexpr std::string_view kUsage = kPlayUsage;
constexpr int kFps = 60;

struct Options : RunFlags {
    std::string scene = "0";  // the start-up scene, as a player's launch
    std::optional<int> frames;
    std::optional<std::string> screenshot;
    std::optional<std::string> record;  // the touch script to write
    bool stats = false;
    int width = 540, height = 960;
};

// "frame rate: target 60 fps, achieved 59.9 fps"; a counted run says that it was not held to it.
std::string FrameRateReport(int target, bool paced, double achieved) {
    char text[160];
    const std::string goal =
        target > 0 ? "target " + std::to_string(target) + " fps" : std::string("no target");
    if (paced) {
        std::snprintf(text, sizeof text, "frame rate: %s, achieved %.1f fps", goal.c_str(),
                      achieved);
    } else {
        std::snprintf(text, sizeof text,
                      "frame rate: %s (not held to it in a counted run), achieved %.1f fps",
                      goal.c_str(), achieved);
    }
    return text;
}

bool ParseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    return x != std::string_view::npos && ParseNumber(text.substr(0, x), w) &&
           ParseNumber(text.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 4096 && h <= 4096;
}

// Nullopt (with the message or the help printed, and `status` set) when there is nothing to run.
std::optional<Options> Parse(std::span<const std::string> args, int& status) {
    Options o;
    bool sceneGiven = false;
    Flags parser("play", std::string(kUsage));
    parser.Operands(
        "SCENE: a build index, a scene name or a scene file (default 0, the start-up scene)",
        [&](const std::string& a) -> std::string {
            if (sceneGiven)
                return "more than one scene given ('" + o.scene + "' and '" + a + "')";
            o.scene = a;
            sceneGiven = true;
            return "";
        });
    parser.Value("--frames", "N", "run N frames off screen, then quit",
                 "a whole number from 1 to 1000000", [&o](const std::string& v) {
                     int n = 0;
                     if (!ParseNumber(v, n) || n < 1 || n > 1'000'000)
                         return false;
                     o.frames = n;
                     return true;
                 });
    parser.Value("--screenshot", "FILE.png", "with --frames: save the last frame as a PNG",
                 "a file name ending in .png", [&o](const std::string& v) {
                     if (!v.ends_with(".png"))
                         return false;
                     o.screenshot = v;
                     return true;
                 });
    parser.Text("--record", "FILE",
                "write every touch, hide and show of this play to FILE as a touch script; "
                "'simulate SCENE --input FILE --seed N' plays the run again",
                "a file name", o.record);
    parser.Switch("--stats", "print frame time figures at the end", o.stats);
    parser.Value("--size", "WxH", "the window's size in pixels (default 540x960)",
                 "WIDTHxHEIGHT in pixels, each from 16 to 4096 (e.g. 540x960)",
                 [&o](const std::string& v) { return ParseSize(v, o.width, o.height); });
    AddRunFlags(parser, o);
    if (const Flags::Outcome outcome = parser.Parse(args, std::cout, std::cerr);
        outcome != Flags::Outcome::Run) {
        status = ExitStatus(outcome);
        return std::nullopt;
    }
    status = 2;
    if (o.screenshot && !o.frames) {
        parser.Fail(std::cerr, "--screenshot needs --frames N (the frame to keep)");
        return std::nullopt;
    }
    if (const std::string problem = CheckRunFlags(o); !problem.empty()) {
        parser.Fail(std::cerr, problem);
        return std::nullopt;
    }
    return o;
}

}  // namespace

int RunPlay(std::span<const std::string> args) {
    int status = 0;
    const std::optional<Options> o = Parse(args, status);
    if (!o)
        return status;
    const auto content = FindContentDirectory(o->contentDir);
    if (!content) {
        std::cerr << "vintrel play: no content folder found (use --content DIR)\n";
        return 1;
    }
    Host::ScriptedInput script;
    if (std::string error; !LoadTouchScript(*o, kFps, script, error)) {
        std::cerr << "vintrel play: " << error << "\n";
        return 2;
    }
    std::ofstream recordFile;
    if (o->record) {
        // Opened before the game starts, so that a play is never recorded into nowhere.
        recordFile.open(*o->record, std::ios::out | std::ios::trunc);
        if (!recordFile) {
            std::cerr << "vintrel play: cannot write the touch record '" << *o->record
                      << "': " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    // Before the threads below start.
    Render::PrepareWindowSystem();
    // Taking its memory now waits for no other thread's; its helper touches the pages until the
    // window system has started.
    Render::HeapPrimer primer(Render::HeapPrimer::FirstFrameBytes(
        o->width, o->height, Render::FrontEndOptions{}.samples));
    std::cerr << "vintrel play: seed " << o->seed << "\n";
    try {
        // The session, the scene's file and the frame in which the scene opens (its objects
        // made and woken, not yet started) run while the window opens, which takes a software
        // OpenGL driver a few hundred milliseconds. Then the world passes to this thread: it is
        // never in the hands of two threads at once, and the window draws it from the first
        // frame in which its components run.
        std::unique_ptr<GameSession> owner;  // outlives the front end, which lets go of it
        std::string error;
        auto emit = [](const std::string& line) { std::cout << line << "\n"; };
        std::optional<RunObserver> observer;
        const float fixedDt = 1.0f / kFps;
        // Chosen here as the session would choose it: the window's renderer keeps its linked
        // programs there too.
        const std::filesystem::path dataDir = Host::ResolveDataDirectory(o->dataDir);
        auto opening = std::async(std::launch::async, [&] {
            owner = std::make_unique<GameSession>(
                SessionOptions{*content, dataDir.string(), o->seed, true});
            if (!owner->OpenScene(o->scene, error))
                return false;
            // The screen as the window's first events will give it (a framebuffer of the size
            // asked for).
            const float width = Render::WindowTouches::kScreenWidth;
            owner->input().SetScreenSize(
                static_cast<int>(width),
                static_cast<int>(std::lround(width * static_cast<float>(o->height) /
                                             static_cast<float>(o->width))));
            // Made first, so that it hears the scene's start-up (the outside SDKs start as it
            // wakes).
            if (o->events)
                observer.emplace(owner->world(), kFps, std::function(emit));
            owner->Step(fixedDt);  // the scene replaces the empty one at the end of this frame
            return true;
        });
        std::unique_ptr<Render::FrontEnd> front;
        try {
            Render::FrontEndOptions fo;
            fo.width = o->width;
            fo.height = o->height;
            fo.contentRoot = *content;
            fo.programCache = dataDir / Render::kProgramCacheFileName;
            fo.heapPrimer = &primer;
            // A counted run is for pictures and figures: no window on screen, no waiting for
            // the display's refresh.
            fo.visible = !o->frames;
            fo.vsync = !o->frames;
            front = std::make_unique<Render::FrontEnd>(fo);
        } catch (const std::exception& e) {
            opening.wait();
            std::cerr << "vintrel play: cannot open the game's window: " << e.what()
                      << " (without a display, try 'vintrel simulate' or xvfb-run)\n";
            return 1;
        }
        if (!opening.get()) {  // rethrows what the session could not do
            std::cerr << "vintrel play: " << error << "\n";
            return 1;
        }
        GameSession& session = *owner;
        front->Attach(session.world());
        std::unique_ptr<Autopilot> autopilot;
        Host::InputSource* source = &front->touches();
        if (o->autopilot) {
            autopilot = std::make_unique<Autopilot>(session.world());
            source = autopilot.get();
        } else if (o->input) {
            source = &script;
        }
        std::optional<TouchRecorder> recorder;
        if (o->record) {
            recorder.emplace(*source, &Host::ApplicationFocusOf(session.world()), kFps, recordFile);
            source = &*recorder;
        }
        session.input().SetSource(source);

        using Clock = std::chrono::steady_clock;
        Render::FrameTimes times;
        // A player's window keeps to the game's target frame rate (set by the start-up scene)
        // even where the display's refresh is faster or vsync is not honoured; a counted run is
        // for pictures and figures and goes as fast as it can.
        const bool paced = !o->frames;
        Render::FramePacer pacer;
        auto last = Clock::now();
        int drawCalls = 0, meshes = 0;
        for (int frame = 0; !o->frames || frame < *o->frames; ++frame) {
            if (!front->PollEvents())
                break;
            if (o->frames && frame == *o->frames - 1 && o->screenshot)
                front->CaptureNextFrame();
            float dt = fixedDt;
            // A recorded play keeps the fixed frame time of the headless runner, so that its
            // replay steps through the same frames; the pacer still holds it to real time.
            if (!o->frames && !o->record) {
                // Real time, but a stall (a dragged window) is not a leap across the track.
                const auto now = Clock::now();
                dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            }
            const auto start = Clock::now();
            last = start;
            session.Step(dt);
            if (observer)
                observer->AfterFrame();
            front->Present();
            times.Add(std::chrono::duration<double>(Clock::now() - start).count());
            pacer.EndFrame(paced ? session.world().time().targetFrameRate : -1);
            drawCalls = std::max(drawCalls, front->lastDrawCalls());
            meshes = std::max(meshes, front->lastMeshesDrawn());
        }
        session.input().SetSource(nullptr);
        if (o->record) {
            recordFile.close();
            if (!recordFile) {
                std::cerr << "vintrel play: cannot write the touch record '" << *o->record << "'\n";
                return 1;
            }
            // The replay runs as many frames as the play did (or stops where the run ends).
            char seconds[32] = "";
            if (recorder->frames() > 0)
                std::snprintf(seconds, sizeof seconds, " --seconds %.6f",
                              static_cast<double>(recorder->frames()) / kFps);
            std::cerr << "vintrel play: recorded " << recorder->frames() << " frames to '"
                      << *o->record << "'; replay: vintrel simulate '" << o->scene << "' --input '"
                      << *o->record << "' --seed " << o->seed << seconds << "\n";
        }
        if (o->screenshot) {
            if (!front->captured()) {
                std::cerr << "vintrel play: no frame was drawn for the screenshot\n";
                return 1;
            }
            if (auto problem = Render::WritePng(*front->captured(), *o->screenshot)) {
                std::cerr << "vintrel play: " << *problem << "\n";
                return 1;
            }
        }
        if (observer)
            std::cout << observer->Summary() << "\n";
        if (o->stats) {
            std::cout << "frame time at " << front->framebufferWidth() << " x "
                      << front->framebufferHeight() << ": " << times.Report() << "\n"
                      << "most draw calls in a frame: " << drawCalls
                      << ", most meshes drawn: " << meshes << "\n"
                      << FrameRateReport(session.world().time().targetFrameRate, paced,
                                         pacer.AchievedFps())
                      << "\n"
                      << "sound: "
                      << (front->isSilent()
                              ? std::string("silent (no audio device)")
                              : std::to_string(front->playedSoundCount()) + " clips played")
                      << "\n";
        }
#if !defined(__SANITIZE_ADDRESS__)
        // What the window holds (the OpenGL driver's state, the sound device) is left to the
        // end of the process, which the executable reaches at once (PlayLauncher.cpp): tearing
        // it down piece by piece takes a software driver tens of milliseconds. The session is
        // closed as ever, so every record is stored. Builds with leak checks tear down all.
        front->Detach();
        static_cast<void>(front.release());
#endif
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vintrel play: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace Vintrel::App

extern "C" int VintrelRunPlay(const std::string* args, std::size_t count) {
    return Vintrel::App::RunPlay(std::span<const std::string>(args, count));
}
