/*
 * Brings up the outside services in two steps: Awake sets the frame rate and deals with the social
 * SDK, then Start initialises analytics and raises the event. The social SDK answers through
 * callbacks, so onInitialized does not wait for it.
 */
#include "startup/SDKInitializer.h"

#include "host/World.h"
#include "host/sdk/AnalyticsService.h"
#include "host/sdk/SocialService.h"

namespace Vintrel::SDK {

void SDKInitializer::Awake() {
    world().time().targetFrameRate = kTargetFrameRate;
    auto& social = world().Service<Host::SocialService>();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    Host::World* w = &world();
    // The lambdas capture the world and not this component, so the world has to outlive them.
    social.Init([w] { InitCallback(*w); },
                [w](bool isGameShown) { OnGameVisibilityChanged(*w, isGameShown); });
}

void SDKInitializer::Start() {
    world().Service<Host::AnalyticsService>().Initialize();
    // Raised after analytics is initialised, so listeners can rely on that call having been made.
    onInitialized.Raise();
}

void SDKInitializer::InitCallback(Host::World& world) {
    auto& social = world.Service<Host::SocialService>();
    // The callback alone does not mean success, so the state is asked again before activating.
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        world.LogInfo("The social-network SDK failed to initialise; the game goes on without it");
    }
}

void SDKInitializer::OnGameVisibilityChanged(Host::World& world, bool isGameShown) {
    // Showing always restores normal speed: a slow motion set before the cover is not kept.
    world.time().timeScale = isGameShown ? 1.0f : 0.0f;
}

void SDKInitializer::Describe(Host::Description<SDKInitializer>& d) {
    d.Field("onInitialized", &SDKInitializer::onInitialized);
}

}  // namespace Vintrel::SDK
