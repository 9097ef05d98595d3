// The play command's stand-in in the executable: loads the front end on demand.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/Cli.h"
#include "app/PlayCommand.h"

namespace Vintrel::App {
namespace {

// Beside the executable, wherever it was started from.
std::filesystem::path FrontEndPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
    return folder / kFrontEndLibrary;
}

int LoadAndRun(std::span<const std::string> args) {
    const std::filesystem::path path = FrontEndPath();
    // Every symbol is bound now, so that a front end that does not fit this executable is
    // refused here with the name it lacks, not halfway through a frame. It stays loaded.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        std::cerr << "vintrel play: cannot load the window's front end '" << path.string()
                  << "': " << (why ? why : "unknown error")
                  << " (the headless commands, such as 'vintrel simulate', work without it)\n";
        return 1;
    }
    using Entry = int (*)(const std::string*, std::size_t);
    auto* entry = reinterpret_cast<Entry>(dlsym(library, "VintrelRunPlay"));
    if (!entry) {
        std::cerr << "vintrel play: the front end '" << path.string() << "' has no entry point\n";
        return 1;
    }
    const int status = entry(args.data(), args.size());
    // Play has closed its session: nothing is left to store, and the libraries' own teardown
    // at exit (the OpenGL driver's shader compiler among them) is skipped where the executable
    // allows it (not in builds with leak checks). Standard output is reported on as for every
    // command.
    if (EndingTheProcessAllowed())
        EndProcess("play", status);
    return status;
}

}  // namespace

Command PlayCommand() {
    return {"play", kPlayUsage,
            "play in a window from the start-up scene (or the SCENE given); with --frames, render "
            "that many frames and keep the last as a screenshot",
            [](std::span<const std::string> args) { return LoadAndRun(args); }};
}

}  // namespace Vintrel::App
