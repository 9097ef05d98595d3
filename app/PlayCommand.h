#pragma once
// `vintrel play [SCENE] ...`: the game in a window, or a fixed number of frames rendered for a
// screenshot and frame time figures.

#include "app/Cli.h"

namespace Vintrel::App {

// Only in builds with the front end (main.cpp registers it when VINTREL_HAS_RENDER).
Command PlayCommand();

}  // namespace Vintrel::App
