#pragma once
// The haptics front: three fixed continuous patterns (win, fail, action), each with its own
// intensity, sharpness and duration read at the moment of the call.

#include "host/Description.h"

namespace Vintrel::Utilities {

class VibrationsManager : public Host::ComponentOf<VibrationsManager> {
public:
    float winIntensity = 0.8f;
    float winSharpness = 0;
    float winDuration = 0.09f;
    float failIntensity = 0.95f;
    float failSharpness = 0;
    float failDuration = 0.07f;
    float actionIntensity = 0.95f;
    float actionSharpness = 0;
    float actionDuration = 0.07f;

    void WinHaptic();
    void FailHaptic();
    // The short confirmation of stacking, parts, upgrades, multipliers and trays.
    void ActionHaptic();

    static void Describe(Host::Description<VibrationsManager>& d);
};

}  // namespace Vintrel::Utilities
