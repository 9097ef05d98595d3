#pragma once
// The game-analytics SDK as the game uses it: started once before the first frame of the
// start-up scene; from then on it records the launch's events by itself.

#include <string_view>

#include "core/Notification.h"
#include "host/WorldService.h"

namespace Vintrel::Host {

class AnalyticsService : public WorldService {
public:
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;

    // Raised with the name of each call the game makes ("initialize"), for tools.
    Notification<std::string_view> onCalled;
};

}  // namespace Vintrel::Host
