#pragma once
// The game's full component registry: every host module's and game module's types.

#include "host/Description.h"

namespace Vintrel::App {

void RegisterAllComponents(Host::ComponentRegistry& registry);

}  // namespace Vintrel::App
