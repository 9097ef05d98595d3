#pragma once
// The social-network SDK as the game uses it: started once per launch with a completion
// callback and a visibility callback (false while the SDK's own screens, or the system, cover
// the game), and told each time the app is activated.

#include <functional>
#include <string_view>

#include "core/Notification.h"
#include "host/WorldService.h"

namespace Vintrel::Host {

class SocialService : public WorldService {
public:
    using InitCallback = std::function<void()>;
    using VisibilityCallback = std::function<void(bool isGameShown)>;

    virtual bool IsInitialized() const = 0;
    // Starts the SDK; `onInitComplete` is called when the attempt is over, successful or not
    // (IsInitialized tells which). `onVisibilityChanged` is kept for the rest of the launch.
    virtual void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged) = 0;
    // Records an app-activation event.
    virtual void ActivateApp() = 0;

    // Raised with the name of each call the game makes ("init", "activateApp"), for tools.
    Notification<std::string_view> onCalled;
};

}  // namespace Vintrel::Host
