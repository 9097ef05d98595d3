#pragma once
// `vintrel dialogue play FILE` and `vintrel dialogue dot FILE`: for writers, a conversation
// played in the terminal with the game's runtime and answer order, and the graph as Graphviz
// DOT placed by the boxes stored in the file.

#include <iosfwd>
#include <span>
#include <string>

#include "app/Cli.h"

namespace Vintrel::App {

Command DialogueCommand();

// `echoInput`: answers read from a file or a pipe are echoed, so the transcript shows them.
int RunDialogue(std::span<const std::string> args, std::istream& in, bool echoInput,
                std::ostream& out, std::ostream& err);

}  // namespace Vintrel::App
