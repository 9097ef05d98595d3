#pragma once
// The data-side components (camera, meshes, renderers, particles, audio, animation), registered
// under "Vintrel.Host.Media.<Type>", and the loaders of the media assets for the asset store.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vintrel::Host {

class Asset;
class ComponentRegistry;
class World;

void RegisterMediaComponents(ComponentRegistry& registry);

// Loads one asset from a file's path and bytes; throws std::runtime_error naming the path.
using AssetLoader =
    std::function<std::unique_ptr<Asset>(const std::string& path, std::string_view bytes)>;
struct MediaAssetLoader {
    std::string extension;  // with the dot: ".obj", ".material", ".png", ".wav", ".controller"
    AssetLoader load;
};
std::vector<MediaAssetLoader> MediaAssetLoaders();

// Adds the audio queue, the haptics record and the method dispatcher that animation events
// use, unless the world has them already.
void AddMediaServices(World& world, const ComponentRegistry& registry);

}  // namespace Vintrel::Host
