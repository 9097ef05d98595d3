#pragma once
// The data-side components (camera, meshes, renderers, particles, audio, animation), registered
// under "Vintrel.Host.Media.<Type>", and the loaders of the media assets for the asset store.

namespace Vintrel::Host {

class AssetStore;
class ComponentRegistry;
class World;

void RegisterMediaComponents(ComponentRegistry& registry);

// The loaders of the media assets (meshes, materials, sprites, sounds, animation controllers)
// and the kinds of file each is read from, so that a field given another kind says so.
void AddMediaAssetLoaders(AssetStore& store);

// Adds the audio queue, the haptics record and the method dispatcher that animation events
// use, unless the world has them already.
void AddMediaServices(World& world, const ComponentRegistry& registry);

}  // namespace Vintrel::Host
