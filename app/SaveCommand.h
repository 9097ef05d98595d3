#pragma once
// `vintrel save`: shows a save file as its canonical dump, and writes one from a dump, so that
// a developer or a test can inspect and prepare save.sav without the game.

#include <iosfwd>
#include <span>
#include <string>

#include "app/Cli.h"

namespace Vintrel::App {

Command SaveCommand();

// The command's body, with its streams passed in.
int RunSave(std::span<const std::string> args, std::istream& in, std::ostream& out,
            std::ostream& err);

}  // namespace Vintrel::App
