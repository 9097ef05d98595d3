#pragma once
// Command-line front of the vintrel executable.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vintrel::App {

// One subcommand: `vintrel <name> ...`. `run` receives the arguments after the name and
// returns the process exit status.
struct Command {
    std::string_view name;
    std::string_view usage;    // e.g. "simulate SCENE [--fps N] ..."
    std::string_view summary;  // one line for --help
    std::function<int(std::span<const std::string>)> run;
};

// The commands this build offers, in the order --help lists them.
std::vector<Command> AllCommands();

// Entry point of main(): dispatches to a command, prints help or the version.
int RunCli(int argc, char** argv);

// Front ends register the `play` command here when the build has a window (main.cpp).
void SetPlayCommand(Command command);

}  // namespace Vintrel::App
