#include "app/Components.h"

#include "host/collision/Register.h"
#include "host/input/Register.h"
#include "host/media/AnimatorController.h"
#include "host/media/AudioClip.h"
#include "host/media/Material.h"
#include "host/media/Mesh.h"
#include "host/media/Register.h"
#include "host/media/Sprite.h"
#include "host/platform/Files.h"
#include "host/ui/Register.h"

// Game modules are listed by the build (build/generated/GameModules.inc) as VINTREL_MODULE(x).
namespace Vintrel::Modules {
#define VINTREL_MODULE(name) void Register_##name(Vintrel::Host::ComponentRegistry&);
#include "GameModules.inc"
#undef VINTREL_MODULE
}  // namespace Vintrel::Modules

namespace Vintrel::App {

void RegisterAllComponents(Host::ComponentRegistry& registry) {
    // --- Host modules -------------------------------------------------------------------
    Host::RegisterInputComponents(registry);
    Host::RegisterMediaComponents(registry);
    Host::RegisterUiComponents(registry);
    Host::RegisterCollisionComponents(registry);

    // --- Game modules ------------------------------------------------------------------
#define VINTREL_MODULE(name) Vintrel::Modules::Register_##name(registry);
#include "GameModules.inc"
#undef VINTREL_MODULE
}

namespace {
template <class T>
void AddFileLoader(Host::AssetStore& store) {
    store.AddLoader<T>([](const Host::AssetSource& source) {
        return T::Load(source.path, Host::ReadFile(source.file));
    });
}
}  // namespace

void AddAssetLoaders(Host::AssetStore& store) {
    store.AddLoader<Host::Mesh>([](const Host::AssetSource& source) {
        if (!source.builtinName.empty())
            return Host::Mesh::Builtin(source.path);
        return Host::Mesh::Load(source.path, Host::ReadFile(source.file));
    });
    AddFileLoader<Host::Material>(store);
    AddFileLoader<Host::AnimatorController>(store);
    AddFileLoader<Host::Sprite>(store);
    AddFileLoader<Host::AudioClip>(store);
}

}  // namespace Vintrel::App
