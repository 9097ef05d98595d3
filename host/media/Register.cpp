/*
 * Connects the media types to the rest of the host in three separate steps: component types go
 * into the registry, loaders and file kinds into the asset store, and services into a world. The
 * registry passed for the services is the one the method dispatcher will search, so a component
 * type has to be registered there to be reachable by name.
 */
#include "host/media/Register.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/media/Animator.h"
#include "host/media/AnimatorController.h"
#include "host/media/AudioClip.h"
#include "host/media/AudioService.h"
#include "host/media/AudioSource.h"
#include "host/media/Camera.h"
#include "host/media/CameraFollow.h"
#include "host/media/HapticsService.h"
#include "host/media/LineRenderer.h"
#include "host/media/Material.h"
#include "host/media/Mesh.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "host/media/MethodDispatcher.h"
#include "host/media/ParticleSystem.h"
#include "host/media/Sprite.h"
#include "host/platform/Files.h"
#include "host/scenefile/AssetStore.h"

namespace Vintrel::Host {

void RegisterMediaComponents(ComponentRegistry& registry) {
    // The names are literals, so renaming or moving a class does not change the name it is
    // registered under.
    registry.Add<Camera>("Vintrel.Host.Media.Camera");
    registry.Add<MeshFilter>("Vintrel.Host.Media.MeshFilter");
    registry.Add<MeshRenderer>("Vintrel.Host.Media.MeshRenderer");
    registry.Add<LineRenderer>("Vintrel.Host.Media.LineRenderer");
    registry.Add<ParticleSystem>("Vintrel.Host.Media.ParticleSystem");
    registry.Add<AudioSource>("Vintrel.Host.Media.AudioSource");
    registry.Add<Animator>("Vintrel.Host.Media.Animator");
    registry.Add<CameraFollow>("Vintrel.Host.Media.CameraFollow");
}

namespace {
// For asset types whose static `Load` takes a path and the file's contents.
template <class T>
void AddFileLoader(AssetStore& store, AssetKind kind) {
    store.AddLoader<T>([](const AssetSource& source) {
        // Bytes that came with the source are used as they are; the file is read only without
        // them.
        return source.bytes ? T::Load(source.path, *source.bytes)
                            : T::Load(source.path, ReadFile(source.file));
    });
    store.AddKind<T>(std::move(kind));
}
}  // namespace

void AddMediaAssetLoaders(AssetStore& store) {
    store.AddLoader<Mesh>([](const AssetSource& source) {
        // Tested first, because a built-in mesh is made from its path alone, with neither bytes
        // nor a file.
        if (!source.builtinName.empty())
            return Mesh::Builtin(source.path);
        return source.bytes ? Mesh::Load(source.path, *source.bytes)
                            : Mesh::Load(source.path, ReadFile(source.file));
    });
    store.AddKind<Mesh>({"a mesh", {".obj"}, ""});
    AddFileLoader<Material>(store, {"a material", {".material"}, ""});
    AddFileLoader<AnimatorController>(store, {"an animation controller", {".controller"}, ""});
    // The signature is the same eight bytes that `ReadPngHeader` demands, and "RIFF" below is the
    // tag `ReadWav` expects at offset 0. Keep them in step with those readers.
    AddFileLoader<Sprite>(store, {"a sprite", {".png"}, std::string("\x89PNG\r\n\x1a\n", 8)});
    AddFileLoader<AudioClip>(store, {"a sound", {".wav"}, "RIFF"});
}

// Calling this again adds nothing, and a different registry passed then is ignored if the
// dispatcher exists. The dispatcher keeps the registry's address, so the registry must outlive the
// world.
void AddMediaServices(World& world, const ComponentRegistry& registry) {
    if (!world.FindService<AudioService>())
        world.AddService<AudioService>();
    if (!world.FindService<HapticsService>())
        world.AddService<HapticsService>(world);
    if (!world.FindService<MethodDispatcher>())
        world.AddService<MethodDispatcher>(registry);
}

}  // namespace Vintrel::Host
