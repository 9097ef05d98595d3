#pragma once
// Starts the outside SDKs from the start-up scene: sets the 60 fps target, starts the social
// SDK (or only reports the activation when it already runs), starts analytics before the first
// frame and then raises onInitialized. While the social SDK reports the game hidden, the whole
// game stands still through the time scale.

#include "core/Notification.h"
#include "host/Description.h"

namespace Vintrel::Host {
class World;
}

namespace Vintrel::SDK {

class SDKInitializer : public Host::ComponentOf<SDKInitializer> {
public:
    static constexpr int kTargetFrameRate = 60;

    DesignerEvent onInitialized;

    static void Describe(Host::Description<SDKInitializer>& d);

protected:
    void Awake() override;
    void Start() override;

private:
    // The SDK may call these after the start-up scene, and this component with it, is gone:
    // they touch only the world.
    static void InitCallback(Host::World& world);
    static void OnGameVisibilityChanged(Host::World& world, bool isGameShown);
};

}  // namespace Vintrel::SDK
