#pragma once
// The game's full component registry: every host module's and game module's types.

#include "host/Description.h"
#include "host/scenefile/AssetStore.h"

namespace Vintrel::App {

void RegisterAllComponents(Host::ComponentRegistry& registry);

// Teaches an asset store the game's asset files: meshes (and the generated "builtin:" ones),
// materials, animator controllers, sprites and audio clips.
void AddAssetLoaders(Host::AssetStore& store);

}  // namespace Vintrel::App
