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

// Set by main() of the executable, whose process ends with the command: a command that has
// written everything may then end the process at once (EndProcess) instead of taking a whole
// world apart. Off where a command runs inside another program (tests), and off under
// AddressSanitizer, whose leak check runs at a normal exit.
void AllowEndingTheProcess(bool allow);
bool EndingTheProcessAllowed();
// Flushes standard output, as a normal return from the command would (a failed write turns
// `status` into a failure), and ends the process with that status without running
// destructors. Only when EndingTheProcessAllowed().
[[noreturn]] void EndProcess(std::string_view command, int status);

}  // namespace Vintrel::App
