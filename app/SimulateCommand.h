#pragma once
// `vintrel simulate SCENE ...`: runs a scene headless with a fixed frame time.

#include "app/Cli.h"

namespace Vintrel::App {

Command SimulateCommand();

}  // namespace Vintrel::App
