#pragma once
// The install-attribution SDK as the game uses it: started with the app's developer key and
// identifiers from the start-up scene.

#include <string>
#include <string_view>

#include "core/Notification.h"
#include "host/WorldService.h"

namespace Vintrel::Host {

struct AttributionSettings {
    std::string devKey;
    std::string appId;
    bool isDebug = false;
    bool getConversionData = false;
};

class AttributionService : public WorldService {
public:
    virtual bool IsStarted() const = 0;
    // False (with the reason in `problem`, which never quotes the key) when the settings
    // cannot be used; the game goes on without attribution then.
    virtual bool Start(const AttributionSettings& settings, std::string& problem) = 0;

    // Raised with the name of each call the game makes ("start"), for tools.
    Notification<std::string_view> onCalled;
};

}  // namespace Vintrel::Host
