#pragma once
// `vintrel play [SCENE] ...`: the game in a window, or a fixed number of frames rendered for a
// screenshot and frame time figures. The window, OpenGL and sound libraries are linked only
// into the front end, a library beside the executable that the command loads when it runs, so
// that the headless commands start quicker and work on a machine without a display, OpenGL or
// sound installed.

#include <span>
#include <string>
#include <string_view>

#include "app/Cli.h"

namespace Vintrel::App {

inline constexpr std::string_view kPlayUsage =
    "play [SCENE] [--frames N [--screenshot FILE.png]] [--input FILE | --autopilot] [--stats] "
    "[--events] [--record FILE] [--size WxH] [--seed N] [--data-dir DIR] [--content DIR]";

// The front end's file name, beside the executable.
inline constexpr std::string_view kFrontEndLibrary = "vintrel-frontend.so";

// The command as the executable lists it; running it loads the front end and calls RunPlay.
// Only in builds with the front end (main.cpp registers it when VINTREL_HAS_RENDER).
Command PlayCommand();

// The command's work, in the front end: the arguments after "play", the exit status back.
int RunPlay(std::span<const std::string> args);

}  // namespace Vintrel::App

// The front end's entry point, looked up by name when it is loaded.
extern "C" int VintrelRunPlay(const std::string* args, std::size_t count);
