/*
 * Runs the program from its command line: RunCli prints help or the version, or finds the command
 * named by the first argument and passes it the rest. SetPlayCommand and AllowEndingTheProcess
 * store process-wide state, so they have to be called before RunCli for the run to see them. A
 * command's exit status passes through FinishOutput, whether RunCli returns it or the command
 * calls EndProcess, so lost output turns success into failure.
 */
#include "app/Cli.h"

#include "app/DialogueCommand.h"
#include "app/LevelsCommand.h"
#include "app/PrefsCommand.h"
#include "app/SaveCommand.h"
#include "app/SimulateCommand.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace Vintrel::App {
namespace {

std::optional<Command>& PlayCommandSlot() {
    static std::optional<Command> slot;  // set once by main() before RunCli
    return slot;
}

void PrintHelp(std::ostream& out) {
    out << "vintrel " VINTREL_VERSION " - a stacking runner\n\n"
        << "usage: vintrel [--help | --version]\n"
        << "       vintrel COMMAND [ARGS...]\n\ncommands:\n";
    for (const Command& c : AllCommands()) {
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    }
}

// A command whose output did not reach standard output (a full disk, a closed pipe) has
// failed, whatever it returned.
int FinishOutput(std::string_view command, int status) {
    // Both layers can hold text: the C++ stream is flushed first, then the C stream beneath it.
    // ferror also catches a write that failed earlier.
    std::cout.flush();
    if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::cerr << "vintrel " << command << ": could not write to standard output\n";
    return status == 0 ? 1 : status;
}

}  // namespace

void SetPlayCommand(Command command) {
    PlayCommandSlot() = std::move(command);
}

namespace {
bool endingAllowed = false;
}  // namespace

void AllowEndingTheProcess(bool allow) {
    endingAllowed = allow;
}

bool EndingTheProcessAllowed() {
    return endingAllowed;
}

void EndProcess(std::string_view command, int status) {
    const int final = FinishOutput(command, status);
    std::fflush(nullptr);  // the log and any other stream still open
    // _Exit runs no destructors or atexit handlers and need not flush stdio, hence the flush just
    // above.
    std::_Exit(final);
}

std::vector<Command> AllCommands() {
    std::vector<Command> commands;
    if (PlayCommandSlot()) {
        commands.push_back(*PlayCommandSlot());
    }
    commands.push_back(PrefsCommand());
    commands.push_back(LevelsCommand());
    commands.push_back(SaveCommand());
    commands.push_back(SimulateCommand());
    commands.push_back(DialogueCommand());
    return commands;
}

int RunCli(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        // Bare vintrel prints the same help but exits with 2, since no command was given; asking
        // for help exits with 0.
        return FinishOutput("--help", args.empty() ? 2 : 0);
    }
    if (args[0] == "--version") {
        std::cout << "vintrel " VINTREL_VERSION "\n";
        return FinishOutput("--version", 0);
    }
    for (const Command& c : AllCommands()) {
        if (c.name == args[0]) {
            const int status = c.run(std::span<const std::string>(args).subspan(1));
            return FinishOutput(c.name, status);
        }
    }
    std::cerr << "vintrel: unknown command '" << args[0] << "' (try vintrel --help)\n";
    return 2;
}

}  // namespace Vintrel::App
