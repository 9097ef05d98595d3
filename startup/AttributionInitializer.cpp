/*
 * Passes the configured settings to the attribution service once, on Awake. Neither a missing key
 * nor a failed start stops the game: both end in a logged error.
 */
#include "startup/AttributionInitializer.h"

#include "host/World.h"
#include "host/sdk/AttributionService.h"

void AttributionInitializer::Awake() {
    if (devKey.empty()) {
        // The message gives the object's path, so the component with the empty field can be found
        // in the scene.
        world().LogError(
            "The attribution SDK's developer key is not set (devKey of the "
            "AttributionInitializer on '" +
            gameObject().path() + "'); the game goes on without attribution");
        return;
    }
    // This runs before the start attempt, so the object outlives its scene even when the service
    // then refuses the settings.
    world().DontDestroyOnLoad(gameObject());
    // The SDK keeps to itself what it does with the settings; a key it cannot use is reported
    // without quoting it.
    std::string problem;
    const Vintrel::Host::AttributionSettings settings{devKey, appID, isDebug, getConversionData};
    if (!world().Service<Vintrel::Host::AttributionService>().Start(settings, problem))
        world().LogError("The attribution SDK did not start: " + problem);
}

void AttributionInitializer::Describe(Vintrel::Host::Description<AttributionInitializer>& d) {
    d.Field("devKey", &AttributionInitializer::devKey);
    d.Field("appID", &AttributionInitializer::appID);
    d.Field("UWPAppID", &AttributionInitializer::UWPAppID);
    d.Field("isDebug", &AttributionInitializer::isDebug);
    d.Field("getConversionData", &AttributionInitializer::getConversionData);
}
