#pragma once
// Guards the install-attribution SDK's settings: without a developer key it logs an error and
// stays with the start-up scene; with one it starts the SDK and keeps its object across scene
// loads.

#include <string>

#include "host/Description.h"

class AttributionInitializer : public Vintrel::Host::ComponentOf<AttributionInitializer> {
public:
    std::string devKey;
    std::string appID;
    std::string UWPAppID;
    bool isDebug = false;
    bool getConversionData = false;

    static void Describe(Vintrel::Host::Description<AttributionInitializer>& d);

protected:
    void Awake() override;
};
