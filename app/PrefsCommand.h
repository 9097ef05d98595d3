#pragma once
// `vintrel prefs`: reads and writes the preference store from the command line, for tools,
// tests and a developer checking what a device has stored.

#include <iosfwd>
#include <span>
#include <string>

#include "app/Cli.h"

namespace Vintrel::App {

Command PrefsCommand();

// The command's body, with its output streams passed in.
int RunPrefs(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace Vintrel::App
