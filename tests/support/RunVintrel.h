#pragma once
// Runs the built vintrel executable as its own process and collects what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/platform/Files.h"
#include "tests/support/TempDir.h"

namespace Vintrel::Testing {

struct ProcessResult {
    int exit = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `PREFIX... EXECUTABLE ARGS...` with standard input from /dev/null; the prefix is a command
// that runs the rest (such as setpriv with its options and "--"), or nothing.
inline ProcessResult RunProgramUnder(const std::vector<std::string>& prefix,
                                     const std::filesystem::path& executable,
                                     const std::vector<std::string>& args) {
    TempDir scratch("run-vintrel");
    const std::filesystem::path errFile = scratch.path() / "stderr";
    std::string command;
    for (const std::string& p : prefix)
        command += ShellQuote(p) + " ";
    command += ShellQuote(executable.string());
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    command += " </dev/null 2>" + ShellQuote(errFile.string());
    ProcessResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::filesystem::exists(errFile))
        result.err = Host::ReadFile(errFile);
    return result;
}

// `PREFIX... vintrel ARGS...`, the executable built beside the tests.
inline ProcessResult RunVintrelUnder(const std::vector<std::string>& prefix,
                                     const std::vector<std::string>& args) {
    return RunProgramUnder(prefix, VINTREL_BINARY_DIR "/vintrel", args);
}

// `vintrel ARGS...` with standard input from /dev/null.
inline ProcessResult RunVintrel(const std::vector<std::string>& args) {
    return RunVintrelUnder({}, args);
}

// The last line of a text (without its newline).
inline std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

}  // namespace Vintrel::Testing
