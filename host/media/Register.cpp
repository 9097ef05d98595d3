#include "host/media/Register.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/media/Animator.h"
#include "host/media/AudioService.h"
#include "host/media/AudioSource.h"
#include "host/media/Camera.h"
#include "host/media/CameraFollow.h"
#include "host/media/HapticsService.h"
#include "host/media/LineRenderer.h"
#include "host/media/Material.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "host/media/MethodDispatcher.h"
#include "host/media/ParticleSystem.h"

namespace Vintrel::Host {

void RegisterMediaComponents(ComponentRegistry& registry) {
    registry.Add<Camera>("Vintrel.Host.Media.Camera");
    registry.Add<MeshFilter>("Vintrel.Host.Media.MeshFilter");
    registry.Add<MeshRenderer>("Vintrel.Host.Media.MeshRenderer");
    registry.Add<LineRenderer>("Vintrel.Host.Media.LineRenderer");
    registry.Add<ParticleSystem>("Vintrel.Host.Media.ParticleSystem");
    registry.Add<AudioSource>("Vintrel.Host.Media.AudioSource");
    registry.Add<Animator>("Vintrel.Host.Media.Animator");
    registry.Add<CameraFollow>("Vintrel.Host.Media.CameraFollow");
}

std::vector<MediaAssetLoader> MediaAssetLoaders() {
    return {
        {".obj",
         [](const std::string& p, std::string_view b) -> std::unique_ptr<Asset> {
             return Mesh::Load(p, b);
         }},
        {".material",
         [](const std::string& p, std::string_view b) -> std::unique_ptr<Asset> {
             return Material::Load(p, b);
         }},
        {".png",
         [](const std::string& p, std::string_view b) -> std::unique_ptr<Asset> {
             return Sprite::Load(p, b);
         }},
        {".wav",
         [](const std::string& p, std::string_view b) -> std::unique_ptr<Asset> {
             return AudioClip::Load(p, b);
         }},
        {".controller",
         [](const std::string& p, std::string_view b) -> std::unique_ptr<Asset> {
             return AnimatorController::Load(p, b);
         }},
    };
}

void AddMediaServices(World& world, const ComponentRegistry& registry) {
    if (!world.FindService<AudioService>())
        world.AddService<AudioService>();
    if (!world.FindService<HapticsService>())
        world.AddService<HapticsService>(world);
    if (!world.FindService<MethodDispatcher>())
        world.AddService<MethodDispatcher>(registry);
}

}  // namespace Vintrel::Host
